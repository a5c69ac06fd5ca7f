/*
 * Runs the browse dialog for opening: it reshapes the window, fills the type combo and turns a
 * chosen Drive file into an open document. Confirming goes back through the dialog's row methods,
 * which enter folders themselves and leave files to the strategy, so a file ends up in
 * OnItemChosen. There the dialog is ended first, then the open documents are searched by ID, and
 * only a file not found among them fills the open command and is downloaded by it.
 */
#include "ui/browse/strategies/open_strategy.h"

#include "cloud/drive/drive_api.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "res/dialogs.h"
#include "res/string_ids.h"
#include "sdk/services/app.h"
#include "sdk/services/format.h"
#include "ui/browse/browse_texts.h"
#include "ui/browse/dialog_layout.h"
#include "ui/browse/site_browse_dialog.h"
#include "ui/documents/open_doc_command.h"

// A filter such as "Word (*.doc)|*.doc" gives "Word (*.doc)"; text without a bar is kept whole.
std::u16string HostFormatLabel(int32_t formatFlag) {
  ScopedWideString filter;
  CallHost<HostFormatGetFilter>(formatFlag, filter.get());
  std::u16string label = filter.Text();
  const size_t bar = label.find(u'|');
  if (bar != std::u16string::npos) label.resize(bar);
  return label;
}

void CGOpenStrategy::SetupDialog(bool /*callerMode*/) {
  m_dialog.SetWindowText(LocalizedString(kMsgOpen));
  CWnd* typeLabel = m_dialog.GetDlgItem(kBrowseFileTypeLabelId);
  CWnd* nameLabel = m_dialog.GetDlgItem(kBrowseFileNameLabelId);
  if (!typeLabel || !nameLabel) return;
  CRect typeRect, nameRect;
  typeLabel->GetWindowRect(&typeRect);
  nameLabel->GetWindowRect(&nameRect);
  // Only the difference of the two screen positions counts: tops at 400 and 370 give 30, which is
  // both the move of each control and the loss in window height.
  const int rowDistance = typeRect.top - nameRect.top;
  for (int id : {kBrowseFileTypeLabelId, kBrowseFileTypeComboId, static_cast<int>(IDOK), static_cast<int>(IDCANCEL)}) {
    MoveControlUp(m_dialog, id, rowDistance);
  }
  CRect window;
  m_dialog.GetWindowRect(&window);
  m_dialog.SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - rowDistance, SWP_NOMOVE);
}

void CGOpenStrategy::OnConfirm() {
  if (m_dialog.m_fileList.GetSelectedCount() > 1) {
    m_dialog.OpenSelectedRows();
    return;
  }
  // With nothing selected GetNextItem gives -1 and the dialog simply stays open.
  const int row = m_dialog.m_fileList.GetNextItem(-1, LVNI_SELECTED);
  if (row != -1) m_dialog.OpenListRow(row);
}

void CGOpenStrategy::FillDefaultFileTypes() {
  CComboBox& combo = m_dialog.m_fileTypeCombo;
  const bool rightToLeft = CallHost<HostAppIsRightToLeft>() != 0;
  auto add = [&](const std::u16string& label, int32_t code) {
    const int index = combo.AddString((rightToLeft ? WrapLeftToRight(label) : label).c_str());
    if (index >= 0) combo.SetItemData(index, static_cast<DWORD_PTR>(code));
  };
  combo.SetItemData(combo.AddString(LocalizedString(kMsgAllFiles).c_str()), 0);
  bool wordFormat = false;
  int32_t code = 0;
  for (int32_t flag : kOpenFormatFlags) {
    // Counted before the empty-label test, so a skipped format still uses up its code: if the
    // third is absent, the fourth keeps code 4 and PDF stays at 10.
    ++code;
    const std::u16string label = HostFormatLabel(flag);
    if (label.empty()) continue;
    add(label, code);
    // The search also matches ".docx", since it looks for the text anywhere in the label.
    if (label.find(u".doc") != std::u16string::npos) wordFormat = true;
  }
  if (wordFormat) {
    add(LocalizedString(kMsgGoogleDocsFiles), kFileTypeCodeGoogleDocs);
    add(LocalizedString(kMsgGoogleSheetsFiles), kFileTypeCodeGoogleSheets);
    add(LocalizedString(kMsgGoogleSlidesFiles), kFileTypeCodeGoogleSlides);
  }
  CallHost<HostFormatPrepareTypeCombo>(combo.m_hWnd);
  combo.SetCurSel(0);
}

void CGOpenStrategy::OnItemChosen(const CDriveItem& chosen, std::u16string folderTitle, std::u16string folderLink,
                                  int recentFolderFlag) {
  // Taken before anything else: the row's item lives in the dialog's listing.
  const CDriveItem item = chosen;
  m_dialog.EndDialog(IDOK);
  for (const auto& record : g_openDriveDocs) {
    // Drive IDs are case-sensitive: only the same ID is the same file.
    if (!record || !record->m_item || record->m_item->m_id != item.m_id) continue;
    // The file is already on disk, so a caller gets the existing local path and nothing is
    // downloaded.
    if (m_dialog.m_callerMode) GetPlugInState().m_producedFiles.push_back(record->m_localPath);
    return;
  }

  COpenGoogleDocCmd& command = GetOpenGoogleDocCmd();
  COpenGoogleDocCmd::Road road(command);
  if (!road) return;
  // The address is made from the ID, never from the listing's selfLink: the token goes only to the API.
  const bool exported = IsGoogleNativeType(item.m_typeCode);
  const std::u16string address = exported ? kGoogleAddresses.PdfExport(item.m_id) : kGoogleAddresses.Media(item.m_id);
  if (!command.m_url.Parse(address.c_str())) return;
  command.m_account = m_dialog.m_state.m_account;
  command.m_folderTitle = std::move(folderTitle);
  command.m_folderLink = std::move(folderLink);
  command.m_recentFolderFlag = recentFolderFlag;
  // In caller mode the command is told to hand the file out, in the mode the dialog was created
  // with.
  command.m_handOut = m_dialog.m_callerMode ? 1 : 0;
  command.m_handOutMode = m_dialog.m_handOutMode;
  command.m_armed = 1;
  command.m_localPath.clear();
  command.m_authHeader = BearerHeader(theApp.m_tokens.m_accessToken);
  // A Google document is fetched as a PDF, so the title "Plan" becomes "Plan.pdf"; other files
  // keep their title.
  command.m_fileName = exported ? item.m_title + u".pdf" : item.m_title;
  command.m_item = item;
  {
    // Clicks that reach the ending dialog while the download pumps are dropped.
    BrowseBusyScope busy(m_dialog.m_state);
    command.Execute();
  }
  // The command is held by reference and outlives this call, so the hand-out fields go back to 0
  // and 1 lest the next open inherit them.
  command.m_handOut = 0;
  command.m_handOutMode = 1;
}
