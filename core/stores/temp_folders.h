// The temporary download folders: one per account under the user's temporary folder, named
// "Nimbusfolio-" and the account key, with an "ECM" folder inside for converted copies. Only folders
// private to the user are used: when one of these names is taken by anything else (a link, a folder of
// another owner or one others may write to), the first free or private "(n)" name stands in for it.
#pragma once

#include <string>

// The local path for a download; empty when MakeLocalPath fails.
[[nodiscard]] std::u16string MakeDownloadPath(const std::u16string& fileName, const std::u16string& account);
// A free path for the file in the account's folder (or its "ECM" folder), made safe so nothing lands
// outside it. A stale file of the same name is replaced; one that cannot be deleted (the host holds it
// open) gives a numbered name. False, with the reason on the debugger output, when no private folder
// could be had or no free name was found.
[[nodiscard]] bool MakeLocalPath(const std::u16string& fileName, const std::u16string& account, std::u16string& path,
                                 bool ecm);
// stem + extension, or stem + "(n)" + extension for the first n that is free or deletable; false after
// 10,000 numbers.
[[nodiscard]] bool MakeUniqueFileName(const std::u16string& stem, const std::u16string& extension,
                                      std::u16string& path);
// One trailing separator is ignored.
bool DirectoryExists(const std::u16string& path);
// Makes every missing level; true when the directory exists afterwards.
[[nodiscard]] bool CreateDirectoryPath(const std::u16string& path);
// Removes the account's folder (and any numbered one used for it) when it is empty.
void RemoveAccountTempFolder(const std::u16string& account);

// The long form of the user's temporary folder, ending with a separator; empty when the platform gives
// no absolute one, never relative.
std::u16string GetTempRoot();
// The account's folder by its own name, without a trailing separator; empty without a temporary folder.
std::u16string GetAccountTempFolder(const std::u16string& account);
