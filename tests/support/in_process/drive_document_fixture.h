// The module in-process under the reference host with the emulator, for the roads that bring Drive files
// into the host: accounts stored as a sign-in stores them, Drive files, recent entries the user clicks,
// and the command filled as the browse dialog fills it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/drive/drive_records.h"
#include "tests/support/in_process/emulator_linked_module_test.h"

class COpenGoogleDocCmd;

namespace nf::test {

class DriveDocumentTest : public EmulatorLinkedModuleTest {
 protected:
  static constexpr const char* kOther = "bob@example.com";
  static constexpr const char* kPdfContent = "%PDF-1.4 a Drive file";

  // The emulator knows both users; the first one is signed in and stored.
  void SetUp() override;
  // Tokens for the account, its refresh token stored in the places store as a sign-in stores it.
  void StoreAccount(const std::string& email);
  std::string AddPdf(const std::string& owner, const std::string& title, const std::string& content = kPdfContent,
                     const nf::emu::FileOptions& options = {});
  std::string AddGoogleFile(const std::string& owner, const std::string& title, const std::string& mimeType);
  static std::u16string SelfLink(const std::string& id);
  // The RecentEntryText of the account's file.
  static std::u16string Entry(const std::string& account, const std::string& id, const std::string& title);
  // The entry added to the recent-file store, and so to the host's list; gives the entry.
  std::u16string AddRecent(const std::string& account, const std::string& id, const std::string& title);
  // The user clicks the host's recent-file item with this data.
  std::optional<int32_t> ClickRecent(const std::u16string& entry);
  // The data of the plug-in's recent-file items, in the order the host shows them.
  std::vector<std::u16string> RecentItems();
  // The item as Drive answers for it, read with the current access token.
  CDriveItem ReadItem(const std::string& id);
  // What the browse dialog's Open strategy sets before it runs the command; the dialog shows the first
  // user's drive unless another account is given (empty: none, the item's owner stands in).
  void FillAsOpenStrategy(COpenGoogleDocCmd& command, const CDriveItem& item, const std::u16string& folderTitle = u"",
                          const std::u16string& folderLink = u"", const std::u16string& account = u"ann@example.com");
  // Requests that fetched the file's content (a download or an export).
  int ContentRequests(const std::string& id) const;
  // The names in the account's temporary folder.
  std::vector<std::string> DownloadedFiles(const std::string& account) const;
  std::u16string AccountFolder(const std::string& account) const;
};

}  // namespace nf::test
