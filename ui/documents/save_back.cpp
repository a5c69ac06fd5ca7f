#include "ui/documents/save_back.h"

#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "cloud/drive/file_transfer.h"
#include "cloud/drive/json_reader.h"
#include "cloud/drive/trash_file.h"
#include "core/host/edp_plugin.h"
#include "core/host/host_call.h"
#include "core/host/path_util.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/globals.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "sdk/services/app.h"
#include "sdk/services/documents.h"
#include "sdk/services/file_page.h"
#include "ui/documents/open_doc_command.h"

namespace {
constexpr const char* kSaveAsSection = "File_Main_FilePageSaveAs";

// The single-item read keeps no parent, so a file reached without a listing (from the recent-file list)
// would have no folder for a new file beside it; this read also gives the first parent's ID.
class CItemWithParentCmd : public CGoogleDocsGetSubDirInfoCmd {
 public:
  using CGoogleDocsGetSubDirInfoCmd::CGoogleDocsGetSubDirInfoCmd;
  [[nodiscard]] bool ParseResponse(const std::u16string& text) override {
    if (!CGoogleDocsGetSubDirInfoCmd::ParseResponse(text)) return false;
    JsonAnswer json(text, false);
    const cJSON* parents = json.ok() ? JsonMember(json.root(), "parents") : nullptr;
    const cJSON* first = cJSON_IsArray(parents) ? cJSON_GetArrayItem(parents, 0) : nullptr;
    if (first) ReadJsonText(first, "id", m_parentId);
    return true;
  }
  std::u16string m_parentId;
};

// The item as Drive has it now, the token in the header; false when it could not be read.
bool ReadItemAfresh(const std::u16string& fileId, CDriveItem& item, std::u16string& parentId) {
  CHttpUrl itemUrl(kGoogleAddresses.Item(fileId).c_str());
  CItemWithParentCmd read(&itemUrl, theApp.m_tokens.m_accessToken);
  read.Execute();
  if (read.Failed()) return false;
  item = read.m_item;
  parentId = read.m_parentId;
  return true;
}

// The text behind the path's last separator; npos when it has none.
std::u16string NameBehindLastSeparator(const std::u16string& path, bool wholeWhenNone) {
  const size_t separator = nf::path::FindLastSeparator(path);
  if (separator == std::u16string::npos) return wholeWhenNone ? path : u"";
  return path.substr(separator + 1);
}

// The host hears of a save that did not reach Drive only for a document still tracked: one closed while a
// request waited is gone from the host.
void NotifySaveFailed(HostDocument document) {
  if (!document) return;
  for (const auto& record : g_openDriveDocs) {
    if (record && record->m_document == document && !record->m_releaseAfterSaveBack) {
      CallHost<HostDocNotifySaveFailed>(document);
      return;
    }
  }
}

// Marks the record busy for one save-back; at the end, a close that came meanwhile is carried out.
class SaveBackRun {
 public:
  explicit SaveBackRun(CDriveDocRecord& record) : m_record(&record) { ++record.m_saveBacksRunning; }
  ~SaveBackRun() {
    for (auto it = g_openDriveDocs.begin(); it != g_openDriveDocs.end(); ++it) {
      if (it->get() != m_record) continue;
      if (--m_record->m_saveBacksRunning == 0 && m_record->m_releaseAfterSaveBack) {
        DeleteFileW(m_record->m_localPath.c_str());
        g_openDriveDocs.erase(it);
      }
      return;
    }
  }
  SaveBackRun(const SaveBackRun&) = delete;
  SaveBackRun& operator=(const SaveBackRun&) = delete;

 private:
  CDriveDocRecord* m_record;
};

// A new access token for the account in the application's token set; false when it has no stored
// sign-in (empty) or the refresh failed.
bool RefreshFor(const std::u16string& refreshToken) {
  theApp.m_tokens.m_refreshToken = refreshToken;
  return RefreshAccessToken(refreshToken, theApp.m_tokens) != 0;
}

bool UploadOnto(const std::u16string& fileId, const std::u16string& localPath) {
  CHttpUrl url(kGoogleAddresses.Upload(fileId).c_str());
  CUploadFileCmd upload(&url, localPath);
  upload.m_authHeader = BearerHeader(theApp.m_tokens.m_accessToken);
  upload.Execute();
  return !upload.Failed();
}

// The record still listed for that Drive file and local file, after requests during which it may have gone.
CDriveDocRecord* FindListed(const std::u16string& fileId, const std::u16string& localPath) {
  for (const auto& record : g_openDriveDocs) {
    if (record && record->m_item && record->m_item->m_id == fileId &&
        nf::EqualsIgnoreCase(record->m_localPath, localPath)) {
      return record.get();
    }
  }
  return nullptr;
}
}  // namespace

std::u16string StoredRefreshToken(const std::u16string& account) {
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  return registry.GetSiteData(account);
}

bool CreateAndUploadFile(const std::u16string& parentId, const std::u16string& localPath, std::u16string* newId) {
  CHttpUrl filesUrl(kGoogleAddresses.Files().c_str());
  CGoogleDocsCreateFileCmd create(&filesUrl, 0);
  create.m_parentId = parentId;
  create.m_title = NameBehindLastSeparator(localPath, false);
  create.Execute();
  if (create.Failed()) return false;
  const std::u16string id = create.GetFileId();
  if (newId) *newId = id;
  if (UploadOnto(id, localPath)) return true;
  // The file was made for this upload alone: without its contents it goes again.
  TrashCreatedFile(id, theApp.m_tokens.m_accessToken);
  return false;
}

bool CDriveDocRecord::SaveBack(const std::u16string& sourcePath) {
  // Declared first, so that it ends last: the record may go with it.
  SaveBackRun run(*this);
  // Everything of the record that the requests below need, copied before the first of them.
  const HostDocument document = m_document;
  const CDriveItem item = m_item ? *m_item : CDriveItem();
  const std::u16string localPath = m_localPath;
  const std::u16string account = ActingAccount();

  // Drive did not get the save: the user hears of it whatever the reason.
  if (g_edpUploadCheck && !CallEdpCheck(g_edpUploadCheck, g_driveSiteHost)) {
    NotifySaveFailed(document);
    return false;
  }
  const std::u16string refreshToken = StoredRefreshToken(account);
  if (refreshToken.empty()) {
    NotifySaveFailed(document);
    if (HostFilePage page = CallHost<HostAppGetFilePage>(nullptr)) {
      (void)CallHost<HostFilePageShowSection>(page, kSaveAsSection);
    }
    return false;
  }
  if (!RefreshFor(refreshToken)) {
    NotifySaveFailed(document);
    return false;
  }

  const std::u16string file = sourcePath.empty() ? localPath : sourcePath;
  std::u16string source = sourcePath;
  std::u16string parentId = item.m_parentId;
  if (source.empty()) {
    CDriveItem fresh;
    std::u16string freshParent;
    if (ReadItemAfresh(item.m_id, fresh, freshParent)) {
      if (IsGoogleNativeType(fresh.m_typeCode)) source = localPath;
      if (parentId.empty()) parentId = freshParent;
    }
  }
  if (!source.empty()) {
    std::u16string newId;
    if (!CreateAndUploadFile(parentId, source, &newId)) {
      NotifySaveFailed(document);
      return false;
    }
    // The tracked file is now the new one, so the next save goes onto it rather than making another.
    if (sourcePath.empty()) {
      if (CDriveDocRecord* listed = FindListed(item.m_id, localPath)) {
        listed->m_item->m_id = newId;
        listed->m_item->m_selfLink = kGoogleAddresses.Item(newId);
      }
    }
    return true;
  }
  if (!UploadOnto(item.m_id, file)) {
    NotifySaveFailed(document);
    return false;
  }
  return true;
}

void UploadSavedAsCopy(const CDriveDocRecord& record, const std::u16string& before, const std::u16string& after) {
  // Copied before the first request, for the record may go while one waits.
  const HostDocument document = record.m_document;
  auto copy = std::make_unique<CDriveItem>(record.m_item ? *record.m_item : CDriveItem());
  const std::u16string account = record.ActingAccount();
  // Whatever happens below, the pre-Save-As copy is not protected by the next +296 event; set once the
  // requests are over, so that no event handled while one waits consumes it.
  struct OldPathOnExit {
    const std::u16string& path;
    ~OldPathOnExit() { g_savedAsOldPath = path; }
  } oldPathOnExit{before};

  const std::u16string refreshToken = StoredRefreshToken(account);
  if (refreshToken.empty() || !RefreshFor(refreshToken)) {
    NotifySaveFailed(document);
    return;
  }
  // A file opened from the recent-file list was never listed: its folder is asked for.
  if (copy->m_parentId.empty()) {
    CDriveItem fresh;
    (void)ReadItemAfresh(copy->m_id, fresh, copy->m_parentId);
  }
  std::u16string newId;
  if (!CreateAndUploadFile(copy->m_parentId, after, &newId)) {
    NotifySaveFailed(document);
    return;
  }
  copy->m_id = newId;
  // The recent entry names the new Drive file, so a click on it opens that file.
  copy->m_selfLink = kGoogleAddresses.Item(newId);
  const std::u16string fileName = NameBehindLastSeparator(after, true);
  copy->m_title = fileName;

  COpenGoogleDocCmd& command = GetOpenGoogleDocCmd();
  COpenGoogleDocCmd::Road road(command);
  // Another road holds the command: the new Drive file is there, but not downloaded and tracked.
  if (!road) return;
  command.m_recentFolderFlag = 0;
  command.m_authHeader = BearerHeader(theApp.m_tokens.m_accessToken);
  command.m_keepUnopened = 1;
  if (!command.m_url.Parse(kGoogleAddresses.Media(newId).c_str())) return;
  command.m_armed = 1;
  command.m_localPath.clear();
  command.m_fileName = fileName;
  command.m_item = *copy;
  command.m_account = account;
  command.Execute();
  // The download failed (it said so): nothing is registered.
  if (command.m_localPath.empty()) return;
  command.RegisterOpenedDocument(nullptr);
  command.m_localPath.clear();
}
