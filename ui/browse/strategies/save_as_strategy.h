// The browse dialog saving the active document to Drive: a proposed name, the target types (PDF and the
// Google kinds, or the caller's types in caller mode), a local file to send (a saved copy, the document's
// own file, or a host conversion), the Drive file that receives it (one of the same title, or a new one),
// the upload, and for a PDF the document reopened from Drive so that its later saves go there.
#pragma once

#include <string>
#include <vector>

#include "sdk/host_types.h"
#include "ui/browse/browse_strategy.h"

class CGSaveAsStrategy : public CBrowseGoogleSiteStrategy {
 public:
  using CBrowseGoogleSiteStrategy::CBrowseGoogleSiteStrategy;

  void SetupDialog(bool callerMode) override;
  void OnConfirm() override;
  void FillDefaultFileTypes() override;
  void OnItemChosen(const CDriveItem& item, std::u16string folderTitle, std::u16string folderLink,
                    int recentFolderFlag) override;
  void InitNameFromDocument() override;
  void OnItemSelected(const CDriveItem& item) override;
  void InitNameFromCallerPath() override;
  void OnCallerFileTypeChanged() override;
  void OnFileTypeChanged() override;

  // The file to send in localPath; deleteAfterwards when it is a copy or conversion made for the upload.
  [[nodiscard]] bool PrepareLocalFile(std::u16string& localPath, const std::u16string& name,
                                      const std::u16string& account, bool needsSave, bool& deleteAfterwards);
  // 1 converted (m_sourcePath is the converted file), 2 declined by the host, -1 failed.
  [[nodiscard]] int ConvertWithHost(const std::u16string& outputPath);
  // False when the user declined to replace the file of that title.
  [[nodiscard]] bool FindExistingFile(const std::u16string& name, bool& found, std::u16string& fileId);
  [[nodiscard]] bool FindOrCreateTarget(const std::u16string& folderLink, const std::u16string& name);
  bool UploadAndReopen(const std::u16string& address, const std::u16string& localPath, const std::u16string& name,
                       const std::u16string& account);

  // The save's target code: the dialog's file-type code, which means PDF (10) or a Google kind (14-16)
  // only outside caller mode; a caller's types have their own rules.
  [[nodiscard]] int32_t TargetCode() const;

  std::u16string m_sourcePath;
  std::u16string m_extension;
  std::u16string m_savedExtension;
  std::u16string m_targetFileId;
  // The target was made by this save, not found: a failed upload takes it back.
  bool m_targetCreated = false;

 private:
  // Shows the name in the edit, on top, focused, all of it selected and in view.
  void ShowName(const std::u16string& name);
  [[nodiscard]] std::u16string EditedName() const;
  // Deletes what was made only for the upload, once it is sent or the save has stopped.
  void DeleteUploadCopies();
  // Copies of the document saved for a caller-mode save that do not go up; deleted after the upload.
  std::vector<std::u16string> m_scratchCopies;
  // The copy or conversion made for the upload, deleted once it is sent (or the save stops).
  std::u16string m_pendingDelete;
};

// The Drive kind a target code creates: 1 document, 2 spreadsheet, 3 presentation, 0 PDF.
[[nodiscard]] int DriveKindOfCode(int32_t code);
