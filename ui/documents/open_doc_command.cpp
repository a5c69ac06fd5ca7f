#include "ui/documents/open_doc_command.h"

#include "cloud/drive/file_transfer.h"
#include "core/host/edp_plugin.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/lifecycle/first_use.h"
#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "core/stores/recent_file_store.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "core/stores/temp_folders.h"
#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "platform/shell/shell.h"
#include "platform/win32/window.h"
#include "ui/documents/caller_file_types.h"

namespace {
// Google Docs, Sheets and Slides keep their kind in the recent file's title.
std::u16string RecentTitle(const CDriveItem& item) {
  switch (item.m_typeCode) {
    case kTypeGoogleDocument:
      return item.m_title + u".gdoc";
    case kTypeGoogleSpreadsheet:
      return item.m_title + u".gsheet";
    case kTypeGooglePresentation:
      return item.m_title + u".gslides";
    default:
      return item.m_title;
  }
}

// Sets a flag for the length of a scope.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~FlagScope() { m_flag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& m_flag;
};
}  // namespace

COpenGoogleDocCmd::Road::Road(COpenGoogleDocCmd& command) : m_command(command.IsBusy() ? nullptr : &command) {
  if (!m_command) return;
  m_command->m_held = true;
  m_command->m_account.clear();
  m_command->m_folderTitle.clear();
  m_command->m_folderLink.clear();
}

COpenGoogleDocCmd::Road::~Road() {
  if (m_command) m_command->m_held = false;
}

COpenGoogleDocCmd::COpenGoogleDocCmd() = default;
COpenGoogleDocCmd::~COpenGoogleDocCmd() = default;

std::u16string COpenGoogleDocCmd::ActingAccount() const { return m_account.empty() ? m_item.m_ownerEmail : m_account; }

void COpenGoogleDocCmd::Execute() {
  // A run started from a message dispatched during a run would work on that run's fields.
  if (m_running) return;
  FlagScope running(m_running);
  Run();
  m_keepUnopened = 0;
}

void COpenGoogleDocCmd::Run() {
  if (!m_armed) return;
  std::u16string file = m_localPath;
  if (file.empty()) {
    const std::u16string target = MakeDownloadPath(m_fileName, ActingAccount());
    // No private folder for the account: there is nowhere to put the file (the reason is on the debugger output).
    if (target.empty()) return;
    CDownloadFileCmd download(&m_url, target, m_authHeader);
    download.Execute();
    if (download.Failed()) return;
    file = download.GetLocalPath();
  }
  if (m_handOut) {
    HandOut(file);
    return;
  }

  m_localPath = file;
  if (g_edpSiteCheck && g_edpProtectFile && CallEdpCheck(g_edpSiteCheck, g_driveSiteHost)) {
    CallEdpProtect(g_edpProtectFile, m_localPath);
  }
  HostDocument document = nullptr;
  if (IsGoogleNativeType(m_item.m_typeCode)) {
    ScopedWideString path(m_localPath);
    document = CallHost<HostFormatOpenAsNew>(path.get(), 0);
  } else {
    if (m_keepUnopened) return;
    document = CallHost<HostDocOpen>(m_localPath.c_str(), u"", 1, 0);
  }
  if (document) {
    RegisterOpenedDocument(document);
  } else if (!m_keepUnopened) {
    DeleteFileW(m_localPath.c_str());
  }
}

void COpenGoogleDocCmd::HandOut(const std::u16string& file) {
  CPlugInState& state = GetPlugInState();
  // The shell runs what it opens: only files of the type the caller asked for go there.
  if (m_openExternally && IsOfCallersChosenType(file)) {
    if (state.m_shellOpenAllowed) ShellExecuteW(nullptr, u"open", file.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
  } else {
    state.m_producedFiles.push_back(file);
  }
  state.m_pickerResult = 1;
  if (m_handOutMode == kHandOutTracked) TrackHandedOutFile(file);
}

void COpenGoogleDocCmd::RegisterOpenedDocument(HostDocument document) {
  const std::u16string account = ActingAccount();
  if (m_item.m_isPdf || m_item.m_isPpdf) {
    g_openDriveDocs.push_back(
        std::make_unique<CDriveDocRecord>(document, MakePartialItemCopy(m_item), m_localPath, account));
  } else {
    DeleteFileW(m_localPath.c_str());
  }

  const std::u16string displayText = m_folderTitle.empty() ? account : m_folderTitle;
  GetSiteRegistry().m_serviceName = SettingsKeyLayout::kGoogleService;
  if (!m_folderLink.empty()) RecordRecentFolder(account, m_folderLink, displayText, m_recentFolderFlag != 0);

  CRecentFileStore& recentFiles = GetRecentFileStore();
  recentFiles.m_serviceName = SettingsKeyLayout::kGoogleService;
  // The document is open whether or not the host's settings took the entry; the store leaves its list
  // as it was when the write fails.
  (void)recentFiles.AddEntry(account + u" " + m_item.m_selfLink, RecentTitle(m_item), u"", u"");
}

void COpenGoogleDocCmd::TrackHandedOutFile(const std::u16string& path) {
  auto record = std::make_unique<CDriveDocRecord>(nullptr, MakePartialItemCopy(m_item), path, ActingAccount());
  DriveDocList& handedOut = GetPlugInState().m_handedOutFiles;
  for (const auto& existing : handedOut) {
    if (!existing || !existing->m_item) continue;
    if (nf::EqualsIgnoreCase(existing->m_item->m_selfLink, record->m_item->m_selfLink) &&
        nf::EqualsIgnoreCase(existing->m_localPath, record->m_localPath)) {
      return;
    }
  }
  handedOut.push_back(std::move(record));
}

namespace {
nf::FirstUse<COpenGoogleDocCmd> g_openDocCommand(u"open-document command");
}

COpenGoogleDocCmd& GetOpenGoogleDocCmd() { return g_openDocCommand.Get(); }
