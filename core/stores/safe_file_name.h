// Names from outside (a Drive title, an e-mail address) made safe as one level of a local path: path
// separators, NUL, control characters and the search wildcards '*' and '?' become '_', "." and ".."
// become "_" and "__", the name of the conversion folder ("ECM" in any letter case) gets a trailing '_',
// and a name too long for the file system is shortened, keeping its extension and leaving room for a
// "(n)" number. Ordinary names come back unchanged.
#pragma once

#include <string>
#include <string_view>

// The folder inside an account's temporary folder that holds the copies Save As converts.
inline constexpr std::u16string_view kConversionFolderName = u"ECM";

std::u16string MakeSafeFileName(const std::u16string& name);
