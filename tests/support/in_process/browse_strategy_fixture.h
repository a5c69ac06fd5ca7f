// The browse dialog in either mode on the emulator's drive, with the module in-process: a dialog made as
// BrowseSite makes it, and what its file-type combo holds.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/in_process/drive_document_fixture.h"

class CNimbusfolioSiteBrowseDlg;

namespace nf::test {

// One combo entry: its text and its item data.
using ComboEntry = std::pair<std::string, int>;

class BrowseStrategyTest : public DriveDocumentTest {
 protected:
  // The dialog on the first user's root (or the folder), listed; run it with DoModal.
  std::unique_ptr<CNimbusfolioSiteBrowseDlg> MakeDialog(bool saveAs, bool callerMode = false, bool multiSelect = true,
                                                        const std::string& folderId = "");
  static std::vector<ComboEntry> ComboEntries(const CNimbusfolioSiteBrowseDlg& dialog);
  static std::string NameEditText(const CNimbusfolioSiteBrowseDlg& dialog);
  nf::host::UiDriver& user() { return host().driver(); }
  // Requests to a path, by method ("" any), since the log was last cleared.
  int Requests(const std::string& method, const std::string& pathPrefix) const;
};

}  // namespace nf::test
