// The browse dialog opening Drive files: a layout without the name row, the file types the host opens,
// and a chosen file handed to the open-document command.
#pragma once

#include "ui/browse/browse_strategy.h"

class CGOpenStrategy : public CBrowseGoogleSiteStrategy {
 public:
  using CBrowseGoogleSiteStrategy::CBrowseGoogleSiteStrategy;

  // The file-type row takes the hidden name row's place and the window shrinks by one row.
  void SetupDialog(bool callerMode) override;
  // Several selected rows open together; else the first selected row opens.
  void OnConfirm() override;
  // "All Files", the host's formats, then the Google types when a format reads ".doc"; each entry's code is
  // its item data, so a format the host lacks shifts nothing.
  void FillDefaultFileTypes() override;
  void OnItemChosen(const CDriveItem& item, std::u16string folderTitle, std::u16string folderLink,
                    int recentFolderFlag) override;
};

// The file-type codes of the entries after "All Files" (0): the host formats 1 to 13 in the order of
// kOpenFormatFlags, then the Google types.
inline constexpr int32_t kOpenFormatFlags[] = {1, 2, 4, 128, 256, 2048, 8, 16, 32, 64, 512, 1024, 4096};
inline constexpr int32_t kFileTypeCodePdf = 10;
inline constexpr int32_t kFileTypeCodeGoogleDocs = 14;
inline constexpr int32_t kFileTypeCodeGoogleSheets = 15;
inline constexpr int32_t kFileTypeCodeGoogleSlides = 16;

// A host format's label: its file-dialog filter up to the first "|" (empty when the host lacks it).
[[nodiscard]] std::u16string HostFormatLabel(int32_t formatFlag);
