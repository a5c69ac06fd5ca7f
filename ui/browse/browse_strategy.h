// What differs between opening and saving in the browse dialog. This base does nothing; the Open and
// Save As strategies fill the slots.
#pragma once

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
  virtual void FillDefaultFileTypes() {}
  virtual void FillCallerFileTypes() {}
  virtual void OnConfirm() {}
  virtual void OnItemSelected(const CDriveItem& /*item*/) {}
  // The strategy copies what it keeps: a navigation may free the item before its first request.
  virtual void OnItemChosen(const CDriveItem& /*item*/, std::u16string /*folderTitle*/,
                            std::u16string /*folderLink*/, int /*flags*/) {}
  virtual void OnCallerFileTypeChanged() {}
  virtual void OnFileTypeChanged() {}

 protected:
  CNimbusfolioSiteBrowseDlg& m_dialog;
};
