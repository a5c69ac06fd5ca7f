// The Save As strategy's Drive side: the file of the same title or a new one, the upload, the recent
// folder, and the PDF reopened from Drive.
#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "cloud/drive/file_transfer.h"
#include "cloud/drive/trash_file.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/app.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "res/string_ids.h"
#include "sdk/services/documents.h"
#include "sdk/services/strings.h"
#include "ui/browse/site_browse_dialog.h"
#include "ui/browse/strategies/open_strategy.h"
#include "ui/browse/strategies/save_as_strategy.h"
#include "ui/browse/strategies/save_as_texts.h"
#include "ui/documents/open_doc_command.h"

bool CGSaveAsStrategy::FindExistingFile(const std::u16string& name, bool& found, std::u16string& fileId) {
  found = false;
  const std::u16string& selectedName = m_dialog.m_selectedName;
  for (const auto& [id, item] : m_dialog.m_state.m_listing) {
    if (item.m_isFolder || !nf::EqualsIgnoreCase(item.m_title, name)) continue;
    // Of several files of the clicked title, only the clicked one is meant.
    const bool matches = selectedName.empty() || !nf::EqualsIgnoreCase(name, selectedName) ||
                         item.m_id == m_dialog.m_selectedId;
    if (!matches) continue;
    found = true;
    fileId = item.m_id;
    ScopedWideString message;
    CallHost<HostWideStringFormat>(message.get(), LocalizedString(kMsgReplaceExistingFile).c_str(),
                                   item.m_title.c_str());
    return ShowMessageBox(message.Text(), MB_YESNO | MB_ICONINFORMATION) == IDYES;
  }
  return true;
}

bool CGSaveAsStrategy::FindOrCreateTarget(const std::u16string& folderLink, const std::u16string& name) {
  bool found = false;
  std::u16string fileId;
  m_targetCreated = false;
  if (!FindExistingFile(name, found, fileId)) return false;
  if (found) {
    m_targetFileId = fileId;
    return true;
  }
  CHttpUrl url(kGoogleAddresses.Files().c_str());
  CGoogleDocsCreateFileCmd create(&url, DriveKindOfCode(TargetCode()));
  create.m_title = name;
  const size_t slash = folderLink.rfind(u'/');
  create.m_parentId = slash == std::u16string::npos ? folderLink : folderLink.substr(slash + 1);
  create.Execute();
  if (create.Failed() || create.GetFileId().empty()) return false;
  m_targetFileId = create.GetFileId();
  m_targetCreated = true;
  return true;
}

bool CGSaveAsStrategy::UploadAndReopen(const std::u16string& address, const std::u16string& localPath,
                                       const std::u16string& name, const std::u16string& account) {
  HostDocument document = CallHost<HostAppGetActiveDoc>();
  const std::u16string accessToken = theApp.m_tokens.m_accessToken;
  CHttpUrl uploadUrl(address.c_str());
  CUploadFileCmd upload(&uploadUrl, localPath);
  upload.m_authHeader = BearerHeader(accessToken);
  upload.Execute();
  const bool uploaded = !upload.Failed();
  // The copies made for the upload have done their work; the reopened download may take their names.
  DeleteUploadCopies();
  if (!uploaded) {
    // An empty file of the user's title would stay on Drive; one that was there before keeps its contents.
    if (m_targetCreated) TrashCreatedFile(m_targetFileId, theApp.m_tokens.m_accessToken);
    return false;
  }

  std::u16string email;
  if (GetAccountEmail(accessToken, email)) {
    const std::u16string& folderTitle = m_dialog.m_state.m_folderTitle;
    GetSiteRegistry().m_serviceName = SettingsKeyLayout::kGoogleService;
    RecordRecentFolder(email, m_dialog.m_state.m_folderLink, folderTitle.empty() ? email : folderTitle, false);
  }
  if (DriveKindOfCode(TargetCode()) != 0) return true;

  COpenGoogleDocCmd& command = GetOpenGoogleDocCmd();
  COpenGoogleDocCmd::Road road(command);
  if (!road) return true;
  // The item is read before the local document goes, so a failed read leaves the user with it.
  CHttpUrl itemUrl(kGoogleAddresses.Item(m_targetFileId).c_str());
  CGoogleDocsGetSubDirInfoCmd read(&itemUrl, accessToken);
  read.Execute();
  if (read.Failed()) {
    ShowMessageBox(LocalizedString(kMsgCannotConnect), MB_ICONWARNING);
    return true;
  }
  const bool callerMode = m_dialog.m_callerMode;
  if (!callerMode) CallHost<HostDocClose>(document, 0, 0, 0);
  if (callerMode && !nf::EqualsIgnoreCase(ExtensionOf(name), u".pdf") &&
      !nf::EqualsIgnoreCase(ExtensionOf(name), u".ppdf")) {
    command.m_handOut = 1;
    command.m_handOutMode = m_dialog.m_handOutMode;
    command.m_openExternally = 1;
  }
  if (command.m_url.Parse(kGoogleAddresses.Media(m_targetFileId).c_str())) {
    command.m_account = account;
    command.m_armed = 1;
    command.m_localPath.clear();
    command.m_authHeader = BearerHeader(accessToken);
    command.m_fileName = name;
    command.m_item = read.m_item;
    command.Execute();
  }
  command.m_handOut = 0;
  command.m_handOutMode = 1;
  command.m_openExternally = 0;
  return true;
}
