/*
 * Prepares accounts, Drive files and recent entries for document tests, and observes what the
 * module did with them. SetUp leaves the first user both stored in the site registry and signed in
 * through the app's current tokens; these are separate steps with separate token pairs. Files are
 * added on the emulator and addressed by id, and the same self link serves for recent entries and
 * item reads. Results are checked through the emulator's request log and the account's temporary
 * folder.
 */
#include "tests/support/in_process/drive_document_fixture.h"

#include <algorithm>
#include <filesystem>

#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "cloud/http/http_url.h"
#include "core/lifecycle/app.h"
#include "core/stores/recent_file_store.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "core/stores/temp_folders.h"
#include "platform/base/utf.h"
#include "ui/documents/open_doc_command.h"

namespace nf::test {

void DriveDocumentTest::SetUp() {
  // The base comes first: it creates the emulator and starts the module that the next lines use.
  EmulatorLinkedModuleTest::SetUp();
  // Bob exists on the emulator but has no stored account until a test calls StoreAccount for him.
  emulator_->AddUser(kOther, "Bob Example");
  StoreAccount(kUser);
  SignInDirectly(kUser);
}

void DriveDocumentTest::StoreAccount(const std::string& email) {
  nf::emu::TokenPair tokens = emulator_->IssueTokens(email, ClientId());
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  // The registry is shared, so the service is selected before the account is added under it.
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  ASSERT_TRUE(registry.AddSite(nf::Utf8ToUtf16(email), nf::Utf8ToUtf16(tokens.refreshToken)));
}

std::string DriveDocumentTest::AddPdf(const std::string& owner, const std::string& title, const std::string& content,
                                      const nf::emu::FileOptions& options) {
  return emulator_->AddFile(owner, emulator_->RootFolderId(owner), title, "application/pdf", content, options);
}

std::string DriveDocumentTest::AddGoogleFile(const std::string& owner, const std::string& title,
                                             const std::string& mimeType) {
  return emulator_->AddFile(owner, emulator_->RootFolderId(owner), title, mimeType, "");
}

std::u16string DriveDocumentTest::SelfLink(const std::string& id) {
  return kGoogleAddresses.Item(nf::Utf8ToUtf16(id));
}

std::u16string DriveDocumentTest::Entry(const std::string& account, const std::string& id, const std::string& title) {
  return nf::Utf8ToUtf16(account) + u" " + SelfLink(id) + u"/" + nf::Utf8ToUtf16(title);
}

std::u16string DriveDocumentTest::AddRecent(const std::string& account, const std::string& id,
                                            const std::string& title) {
  CRecentFileStore& store = GetRecentFileStore();
  store.m_serviceName = SettingsKeyLayout::kGoogleService;
  // The store takes the account with the link and the title apart, while the host's item is
  // matched by the joined text that Entry returns.
  EXPECT_TRUE(store.AddEntry(nf::Utf8ToUtf16(account) + u" " + SelfLink(id), nf::Utf8ToUtf16(title), u"", u""));
  return Entry(account, id, title);
}

std::optional<int32_t> DriveDocumentTest::ClickRecent(const std::u16string& entry) {
  return host().ClickRecentItem("Google Drive", entry);
}

std::vector<std::u16string> DriveDocumentTest::RecentItems() {
  std::vector<std::u16string> data;
  for (const auto& item : host().recentFiles().Items("Google Drive")) data.push_back(item.data);
  return data;
}

CDriveItem DriveDocumentTest::ReadItem(const std::string& id) {
  CHttpUrl url(SelfLink(id).c_str());
  // The request carries the app's current access token, so a test must be signed in before it
  // reads an item.
  CGoogleDocsGetSubDirInfoCmd read(&url, theApp.m_tokens.m_accessToken);
  read.Execute();
  EXPECT_FALSE(read.Failed()) << "reading item " << id;
  return read.m_item;
}

void DriveDocumentTest::FillAsOpenStrategy(COpenGoogleDocCmd& command, const CDriveItem& item,
                                           const std::u16string& folderTitle, const std::u16string& folderLink,
                                           const std::u16string& account) {
  // A Google document is fetched through its export address as PDF and gets ".pdf" added to its
  // title; any other file is fetched as it is, under its own title.
  const bool exported = IsGoogleNativeType(item.m_typeCode);
  const std::u16string address =
      item.m_selfLink + (exported ? u"/export?mimeType=application/pdf" : u"?alt=media");
  command.m_folderTitle = folderTitle;
  command.m_folderLink = folderLink;
  command.m_recentFolderFlag = 0;
  EXPECT_TRUE(command.m_url.Parse(address.c_str())) << nf::Utf16ToUtf8(address);
  command.m_armed = 1;
  command.m_localPath.clear();
  // The header is built from the token current at this moment, so sign in before filling the
  // command. Running it is left to the test.
  command.m_authHeader = BearerHeader(theApp.m_tokens.m_accessToken);
  command.m_fileName = exported ? item.m_title + u".pdf" : item.m_title;
  command.m_item = item;
  command.m_account = account;
}

int DriveDocumentTest::ContentRequests(const std::string& id) const {
  const std::string path = "/drive/v2/files/" + id;
  int count = 0;
  for (const auto& request : emulator_->RequestLog()) {
    // Reading an item's metadata uses the same path without alt=media and is not counted. One
    // metadata read, one download and one export of "f1" give 2.
    const bool media = request.path == path && request.query.find("alt=media") != std::string::npos;
    if (media || request.path == path + "/export") ++count;
  }
  return count;
}

std::u16string DriveDocumentTest::AccountFolder(const std::string& account) const {
  return GetAccountTempFolder(nf::Utf8ToUtf16(account));
}

std::vector<std::string> DriveDocumentTest::DownloadedFiles(const std::string& account) const {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code a folder that does not exist yet yields no entries instead of throwing, so
  // the result is empty.
  for (const auto& entry : std::filesystem::directory_iterator(nf::Utf16ToUtf8(AccountFolder(account)), error)) {
    // Subfolders are left out; only regular files count as downloads.
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace nf::test
