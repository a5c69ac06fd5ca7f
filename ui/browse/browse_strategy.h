// What differs between opening and saving in the browse dialog: the dialog calls its strategy at fixed
// moments (set-up, the file types, a confirmation, a chosen or clicked file, a new type). The slots that
// only one mode needs do nothing here; the caller's file types fill the same way in both modes.
#pragma once

#include <optional>
#include <string>

#include "cloud/drive/drive_records.h"

class CNimbusfolioSiteBrowseDlg;

class CBrowseGoogleSiteStrategy {
 public:
  explicit CBrowseGoogleSiteStrategy(CNimbusfolioSiteBrowseDlg& dialog) : m_dialog(dialog) {}
  virtual ~CBrowseGoogleSiteStrategy() = default;
  CBrowseGoogleSiteStrategy(const CBrowseGoogleSiteStrategy&) = delete;
  CBrowseGoogleSiteStrategy& operator=(const CBrowseGoogleSiteStrategy&) = delete;

  virtual void SetupDialog(bool /*callerMode*/) {}
  // OK, or Enter in the file list or the name edit.
  virtual void OnConfirm() {}
  virtual void FillDefaultFileTypes() {}
  // The caller's type labels in order, the chosen one selected (none when its index is out of range).
  virtual void FillCallerFileTypes();
  // The strategy copies what it keeps: a navigation may free the item before its first request.
  virtual void OnItemChosen(const CDriveItem& /*item*/, std::u16string /*folderTitle*/,
                            std::u16string /*folderLink*/, int /*flags*/) {}
  virtual void InitNameFromDocument() {}
  virtual void OnItemSelected(const CDriveItem& /*item*/) {}
  virtual void InitNameFromCallerPath() {}
  virtual void OnCallerFileTypeChanged() {}
  virtual void OnFileTypeChanged() {}

 protected:
  CNimbusfolioSiteBrowseDlg& m_dialog;
};

// The chosen caller type's label (g_callerFileTypeLabels at g_callerFileTypeIndex); none when the index is
// out of range.
[[nodiscard]] std::optional<std::u16string> ChosenCallerTypeLabel();
// The pattern of the first caller type whose label equals this one, ignoring case; empty when none does.
[[nodiscard]] std::u16string CallerTypePattern(const std::u16string& label);
