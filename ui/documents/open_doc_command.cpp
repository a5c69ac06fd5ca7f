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

namespace {
const CDriveItem kNoItem;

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
}  // namespace

COpenGoogleDocCmd::COpenGoogleDocCmd() = default;
COpenGoogleDocCmd::~COpenGoogleDocCmd() = default;

void COpenGoogleDocCmd::SetItem(const CDriveItem& item) { m_item = &item; }

CDriveItem& COpenGoogleDocCmd::TakeNewItem() {
  m_ownItem = std::make_unique<CDriveItem>();
  m_item = m_ownItem.get();
  return *m_ownItem;
}

const CDriveItem& COpenGoogleDocCmd::Item() const { return m_item ? *m_item : kNoItem; }

void COpenGoogleDocCmd::Execute() {
  if (!m_armed) return;
  const CDriveItem& item = Item();
  std::u16string file = m_localPath;
  if (file.empty()) {
    CDownloadFileCmd download(&m_url, MakeDownloadPath(m_fileName, item.m_ownerEmail), m_authHeader);
    download.Execute();
    if (download.Failed()) return;
    file = download.GetLocalPath();
  }

  CPlugInState& state = GetPlugInState();
  if (m_handOut) {
    if (m_openExternally) {
      if (state.m_shellOpenAllowed) ShellExecuteW(nullptr, u"open", file.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    } else {
      state.m_producedFiles.push_back(file);
    }
    state.m_pickerResult = 1;
    if (m_handOutMode == kHandOutTracked) TrackHandedOutFile(file);
    return;
  }

  m_localPath = file;
  if (g_edpSiteCheck && g_edpProtectFile && CallEdpCheck(g_edpSiteCheck, g_driveSiteHost)) {
    CallEdpProtect(g_edpProtectFile, m_localPath);
  }
  HostDocument document = nullptr;
  if (IsGoogleNativeType(item.m_typeCode)) {
    ScopedWideString path(m_localPath);
    document = CallHost<HostFormatOpenAsNew>(path.get(), 0);
  } else {
    if (m_keepUnopened) {
      m_keepUnopened = 0;
      return;
    }
    document = CallHost<HostDocOpen>(m_localPath.c_str(), u"", 1, 0);
  }
  if (document) {
    RegisterOpenedDocument(document);
  } else if (!m_keepUnopened) {
    DeleteFileW(m_localPath.c_str());
  }
  m_keepUnopened = 0;
}

void COpenGoogleDocCmd::RegisterOpenedDocument(HostDocument document) {
  const CDriveItem& item = Item();
  if (item.m_isPdf || item.m_isPpdf) {
    g_openDriveDocs.push_back(std::make_unique<CDriveDocRecord>(document, MakePartialItemCopy(item), m_localPath));
  } else {
    DeleteFileW(m_localPath.c_str());
  }

  const std::u16string displayText = m_folderTitle.empty() ? item.m_ownerEmail : m_folderTitle;
  GetSiteRegistry().m_serviceName = SettingsKeyLayout::kGoogleService;
  if (!m_folderLink.empty()) RecordRecentFolder(item.m_ownerEmail, m_folderLink, displayText, m_recentFolderFlag != 0);

  CRecentFileStore& recentFiles = GetRecentFileStore();
  recentFiles.m_serviceName = SettingsKeyLayout::kGoogleService;
  recentFiles.AddEntry(item.m_ownerEmail + u" " + item.m_selfLink, RecentTitle(item), u"", u"");
}

void COpenGoogleDocCmd::TrackHandedOutFile(const std::u16string& path) {
  auto record = std::make_unique<CDriveDocRecord>(nullptr, MakePartialItemCopy(Item()), path);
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
