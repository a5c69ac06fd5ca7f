// The Save As strategy's local file: a copy saved for the upload, the document's own file after a save in
// place, or a conversion by the host.
#include "core/host/edp_plugin.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/path_util.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/globals.h"
#include "core/stores/safe_file_name.h"
#include "core/stores/temp_folders.h"
#include "platform/kernel/files.h"
#include "res/string_ids.h"
#include "sdk/services/documents.h"
#include "ui/browse/site_browse_dialog.h"
#include "ui/browse/strategies/open_strategy.h"
#include "ui/browse/strategies/save_as_strategy.h"
#include "ui/browse/strategies/save_as_texts.h"

namespace {
// Results of ConvertWithHost. PrepareLocalFile starts from 0, which means that no conversion was
// tried.
constexpr int kConverted = 1;
constexpr int kDeclined = 2;
constexpr int kConversionFailed = -1;
}  // namespace

// Chooses the file to upload and reports whether the upload may go ahead. localPath comes in as
// m_sourcePath and stays so when no branch replaces it. An early return leaves deleteAfterwards
// untouched, so a failing branch has to remove its own partial file.
bool CGSaveAsStrategy::PrepareLocalFile(std::u16string& localPath, const std::u16string& name,
                                        const std::u16string& account, bool needsSave, bool& deleteAfterwards) {
  const int32_t code = TargetCode();
  const bool google = DriveKindOfCode(code) != 0;
  const bool callerMode = m_dialog.m_callerMode;
  if (g_edpUploadCheck && !CallEdpCheck(g_edpUploadCheck, g_driveSiteHost)) {
    if (google) ShowMessageBox(LocalizedString(kMsgConversionFailed), MB_ICONWARNING);
    return false;
  }
  HostDocument document = CallHost<HostAppGetActiveDoc>();
  bool saved = false;
  bool ownFile = false;
  int conversion = 0;

  // Docs with unsaved changes uploads the document's own file after a save in place. Docs without
  // changes falls to the next branch and uploads a copy; Sheets and Slides skip both and are
  // converted below.
  if (code == kFileTypeCodeGoogleDocs && needsSave) {
    if (ShowMessageBox(LocalizedString(kMsgSaveBeforeOperation), MB_YESNO | MB_ICONWARNING) != IDYES) return false;
    saved = true;
    ownFile = true;
    if (!CallHost<HostDocSave>(document, 0, 0, 1, 0)) return false;
    localPath = DocumentPath(document);
  } else if (document && code != kFileTypeCodeGoogleSheets && code != kFileTypeCodeGoogleSlides) {
    saved = true;
    std::u16string copy;
    if (!MakeLocalPath(name, account, copy, false)) return false;
    if (!CallHost<HostDocSaveToPath>(document, copy.c_str(), 0, 0, 1, 0)) {
      // The caller of this method never learns this path on failure, so whatever was written is
      // removed here.
      DeleteFileW(copy.c_str());
      return false;
    }
    if (callerMode) {
      // Not what goes up in caller mode; it goes once the save is over.
      m_scratchCopies.push_back(copy);
    } else {
      localPath = copy;
    }
  }

  if (code == kFileTypeCodeGoogleSheets || code == kFileTypeCodeGoogleSlides) {
    std::u16string output;
    if (!MakeLocalPath(name, account, output, true)) return false;
    conversion = ConvertWithHost(output);
    if (conversion == kConversionFailed) ShowMessageBox(LocalizedString(kMsgConversionFailed), MB_ICONWARNING);
    if (conversion != kConverted) return false;
    // Read after the conversion, because ConvertWithHost has just pointed m_sourcePath at its
    // output.
    localPath = m_sourcePath;
  } else if (callerMode) {
    std::u16string output;
    if (MakeLocalPath(name, account, output, true)) conversion = ConvertWithHost(output);
    // After a successful conversion this is the new file. If the host declined or no output path
    // could be made, it is still the caller's own file, which is then uploaded as it is.
    localPath = m_sourcePath;
  }

  // Only files made for the upload may be deleted. A PDF copy outside caller mode gives true; Docs
  // saved in place gives false through ownFile; a declined conversion in caller mode gives false,
  // which protects the caller's file.
  deleteAfterwards = ((saved && !callerMode) || (callerMode && conversion == kConverted) || google) && !ownFile;
  return conversion != kConversionFailed;
}

// Has the host convert the active document into the folder of outputPath. Only success changes
// m_sourcePath; a decline or failure leaves it as it was.
int CGSaveAsStrategy::ConvertWithHost(const std::u16string& outputPath) {
  const int32_t code = TargetCode();
  std::u16string extension = m_extension;
  std::u16string filter;
  if (code == kFileTypeCodeGoogleSheets) {
    filter = u"Excel (*.xlsx)|*.xlsx";
    extension = u".xlsx";
  } else if (code == kFileTypeCodeGoogleSlides) {
    filter = u"PowerPoint (*.pptx)|*.pptx";
    extension = u".pptx";
  } else {
    const std::u16string label = ChosenCallerTypeLabel().value_or(u"");
    filter = label + u"|" + CallerTypePattern(label);
  }
  ScopedByteString utf8Filter;
  {
    ScopedWideString wide(filter);
    CallHost<HostWideStringToUtf8>(wide.get(), utf8Filter.get());
  }

  // The target stays in the output's folder whatever the caller's pattern holds.
  const size_t separator = nf::path::FindLastSeparator(outputPath);
  // The separator is kept, so the file name can be appended directly; a bare file name gives an
  // empty folder.
  const std::u16string folder = separator == std::u16string::npos ? u"" : outputPath.substr(0, separator + 1);
  std::u16string fileName = FileNameOf(outputPath);
  // For a caller's type the old extension is replaced: "report.docx" with ".pdf" gives
  // "report.pdf". For Sheets and Slides the whole name stays, so "Budget.v2" gives
  // "Budget.v2.xlsx".
  if (code != kFileTypeCodeGoogleSheets && code != kFileTypeCodeGoogleSlides) fileName = StemOf(fileName);
  const std::u16string target = folder + MakeSafeFileName(fileName + extension);

  // Clears a leftover of the same name, so a file found there afterwards comes from this
  // conversion.
  DeleteFileW(target.c_str());
  int32_t failed = 0;
  if (CallHost<HostDocConvertActive>(target.c_str(), CallHost<HostByteStringGetChars>(utf8Filter.get()), &failed, 0)) {
    m_sourcePath = target;
    return kConverted;
  }
  // The host's flag separates a failure from a refusal; with the flag still 0 the result is
  // kDeclined, which in caller mode does not stop the upload.
  if (failed) {
    DeleteFileW(target.c_str());
    return kConversionFailed;
  }
  return kDeclined;
}
