// The Save As strategy's name field, its file types and the save road's outline.
#include "ui/browse/strategies/save_as_strategy.h"

#include "cloud/drive/drive_api.h"
#include "cloud/http/percent_decode.h"
#include "core/host/host_call.h"
#include "core/host/path_util.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "res/dialogs.h"
#include "res/string_ids.h"
#include "sdk/services/documents.h"
#include "ui/browse/site_browse_dialog.h"
#include "ui/entries/export_policy.h"
#include "ui/browse/strategies/open_strategy.h"
#include "ui/browse/strategies/save_as_texts.h"

// Gives 0 for each code that is not a Google kind, so callers test for a Google target with "!=
// 0".
int DriveKindOfCode(int32_t code) {
  switch (code) {
    case kFileTypeCodeGoogleDocs: return 1;
    case kFileTypeCodeGoogleSheets: return 2;
    case kFileTypeCodeGoogleSlides: return 3;
    default: return 0;
  }
}

// In caller mode the combo's code is ignored and 0 is returned, which keeps the Google and PDF
// branches from running there.
int32_t CGSaveAsStrategy::TargetCode() const { return m_dialog.m_callerMode ? 0 : m_dialog.m_fileTypeCode; }

// The name must be set up here before FillDefaultFileTypes runs, because that method reads
// m_extension to decide whether to offer PDF.
void CGSaveAsStrategy::SetupDialog(bool callerMode) {
  m_dialog.SetWindowText(LocalizedString(kMsgSaveAs));
  for (int id : {kBrowseFileNameLabelId, kBrowseFileNameEditId}) {
    if (CWnd* control = m_dialog.GetDlgItem(id)) control->ShowWindow(SW_SHOW);
  }
  if (callerMode) {
    InitNameFromCallerPath();
  } else {
    InitNameFromDocument();
  }
  if (CWnd* ok = m_dialog.GetDlgItem(IDOK)) ok->SetWindowText(LocalizedString(kMsgSave));
  // The list goes to the bottom of the z-order without moving or resizing, so it cannot cover the
  // name controls.
  m_dialog.m_fileList.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CGSaveAsStrategy::ShowName(const std::u16string& name) {
  CEdit& edit = m_dialog.m_fileNameEdit;
  edit.SetWindowText(name);
  edit.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  edit.SetFocus();
  // The whole name is selected, so the first key typed replaces it.
  edit.SetSel(0, -1);
}

std::u16string CGSaveAsStrategy::EditedName() const {
  std::u16string text;
  m_dialog.m_fileNameEdit.GetWindowText(text);
  return text;
}

void CGSaveAsStrategy::InitNameFromDocument() {
  HostDocument document = CallHost<HostAppGetActiveDoc>();
  // Without an active document the source path, the extensions and the name field stay as they
  // are.
  if (!document) return;
  m_sourcePath = DocumentPath(document);
  const std::u16string fileName = FileNameOf(m_sourcePath);
  m_extension = ExtensionOf(fileName);
  if (m_extension.empty()) m_extension = fileName;
  m_savedExtension = m_extension;
  ShowName(fileName);
}

// The caller's path stands in for the active document's. It also becomes m_sourcePath, the file
// uploaded unless a conversion replaces it.
void CGSaveAsStrategy::InitNameFromCallerPath() {
  const std::u16string& callerPath = GetPlugInState().m_callerFilePath;
  if (callerPath.empty()) return;
  m_sourcePath = callerPath;
  m_extension = ExtensionOf(callerPath);
  m_savedExtension = m_extension;
  ShowName(StemOf(FileNameOf(callerPath)) + m_extension);
}

// Rebuilds the name from the caller's path, so anything typed in the field is replaced. With a
// path ending in "report.docx" and the pattern "*.pdf" the field shows "report.pdf".
void CGSaveAsStrategy::OnCallerFileTypeChanged() {
  const std::u16string& callerPath = GetPlugInState().m_callerFilePath;
  if (callerPath.empty()) return;
  m_sourcePath = callerPath;
  // The chosen type's pattern, else the first type's; an index out of range chooses no type.
  const std::optional<std::u16string> label = ChosenCallerTypeLabel();
  std::u16string pattern = label ? CallerTypePattern(*label) : std::u16string();
  if (pattern.empty() && label && !g_callerFileTypes.empty()) pattern = g_callerFileTypes.begin()->second;
  m_extension = ExtensionOf(pattern);
  m_savedExtension = m_extension;
  ShowName(StemOf(FileNameOf(callerPath)) + m_extension);
}

// Google kinds carry no extension, so it is taken off and remembered. "report.pdf" switched to
// Docs shows "report" and saves ".pdf"; going on to Sheets finds no dot and keeps the saved value;
// going back to PDF shows "report.pdf" again.
void CGSaveAsStrategy::OnFileTypeChanged() {
  const int32_t code = TargetCode();
  const std::u16string name = EditedName();
  if (code == kFileTypeCodeGoogleDocs || code == kFileTypeCodeGoogleSheets || code == kFileTypeCodeGoogleSlides) {
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos) return;
    m_savedExtension = name.substr(dot);
    ShowName(name.substr(0, dot));
  } else if (code == kFileTypeCodePdf) {
    ShowName(name + m_savedExtension);
  }
}

void CGSaveAsStrategy::FillDefaultFileTypes() {
  CComboBox& combo = m_dialog.m_fileTypeCombo;
  auto add = [&](const std::u16string& label, int32_t code) {
    const int index = combo.AddString(label.c_str());
    if (index >= 0) combo.SetItemData(index, static_cast<DWORD_PTR>(code));
  };
  // PDF is offered only when the source is already a PDF or protected PDF; other documents get the
  // Google kinds alone.
  if (nf::EqualsIgnoreCase(m_extension, u".pdf") || nf::EqualsIgnoreCase(m_extension, u".ppdf")) {
    std::u16string label = HostFormatLabel(kPdfFormatFlag);
    if (label.empty()) label = LocalizedString(kMsgPdfFiles);
    add(label, kFileTypeCodePdf);
  }
  if (IsExportAllowed()) {
    add(LocalizedString(kMsgGoogleDocsFiles), kFileTypeCodeGoogleDocs);
    add(LocalizedString(kMsgGoogleSheetsFiles), kFileTypeCodeGoogleSheets);
    add(LocalizedString(kMsgGoogleSlidesFiles), kFileTypeCodeGoogleSlides);
  }
  combo.SetCurSel(0);
  // SetCurSel sends no change notification, so the dialog's code is set by hand. It is 10 when PDF
  // comes first, 14 when Docs does, and 0 for an empty combo.
  m_dialog.m_fileTypeCode = combo.GetCount() > 0 ? static_cast<int32_t>(combo.GetItemData(0)) : 0;
}

void CGSaveAsStrategy::OnItemSelected(const CDriveItem& item) {
  m_dialog.m_selectedId = item.m_id;
  m_dialog.m_selectedName = item.m_title;
  // The field shows the decoded title, so "Q1%20plan" reads "Q1 plan", while m_selectedName keeps
  // the title as listed.
  ShowName(PercentDecodeUrl(item.m_title));
}

// The row's title goes into the name field first, because OnConfirm reads the name back from
// there. The folder arguments are not needed, since OnConfirm takes folder and account from the
// dialog's state.
void CGSaveAsStrategy::OnItemChosen(const CDriveItem& item, std::u16string, std::u16string, int) {
  OnItemSelected(item);
  OnConfirm();
}

// Runs the whole save in order: settle the name, end the dialog, prepare a local file, find or
// create the Drive target, upload, then clean up.
void CGSaveAsStrategy::OnConfirm() {
  std::u16string name = TrimWhiteSpace(EditedName());
  // A name of blanks only leaves the dialog open and starts nothing.
  if (name.empty()) return;
  const int32_t code = TargetCode();
  const bool google = DriveKindOfCode(code) != 0;
  bool needsSave = true;
  if (google) {
    HostDocument document = CallHost<HostAppGetActiveDoc>();
    // Only a new or modified document needs saving; with no document this is false. Other targets
    // leave it true, but PrepareLocalFile looks at it for Docs alone.
    needsSave = document && (CallHost<HostDocIsNew>(document) || CallHost<HostDocIsModified>(document));
  }
  // A protected PDF's own extension counts as present.
  if (code == kFileTypeCodePdf && !nf::EqualsIgnoreCase(ExtensionOf(name), u".pdf") &&
      !nf::EqualsIgnoreCase(ExtensionOf(name), u".ppdf")) {
    name += u".pdf";
  }
  // Folder and account are copied while the dialog is still open, so the requests below work with
  // the values the user confirmed.
  const std::u16string folderLink = m_dialog.m_state.m_folderLink;
  const std::u16string account = m_dialog.m_state.m_account;
  // The dialog ends before the first request; its listing lives until this call returns.
  m_dialog.EndDialog(IDOK);
  // Clicks that reach the ending dialog while the save's requests pump are dropped.
  BrowseBusyScope busy(m_dialog.m_state);

  // In caller mode the file sent is the caller's own (or its conversion), never one the typed name picks.
  std::u16string localPath = m_sourcePath;
  bool deleteAfterwards = false;
  // Emptied before PrepareLocalFile, which adds to the list in caller mode.
  m_scratchCopies.clear();
  const bool prepared = PrepareLocalFile(localPath, name, account, needsSave, deleteAfterwards);
  // Recorded before the Drive requests, so the file is removed even when no target is found or the
  // upload fails.
  if (deleteAfterwards) m_pendingDelete = localPath;
  // The upload address contains m_targetFileId, so it is built only once FindOrCreateTarget has
  // succeeded.
  if (prepared && FindOrCreateTarget(folderLink, name)) {
    (void)UploadAndReopen(kGoogleAddresses.Upload(m_targetFileId), localPath, name, account);
  }
  DeleteUploadCopies();
}

// Removes the upload's file and the scratch copies. OnConfirm calls it last, when the upload no
// longer needs them; both records are emptied, so a later save cannot delete the same paths again.
void CGSaveAsStrategy::DeleteUploadCopies() {
  if (!m_pendingDelete.empty()) DeleteFileW(m_pendingDelete.c_str());
  m_pendingDelete.clear();
  for (const std::u16string& copy : m_scratchCopies) DeleteFileW(copy.c_str());
  m_scratchCopies.clear();
}
