/*
 * Builds a browse dialog whose folder is already listed, and reads back its controls and the
 * requests it caused. MakeDialog depends on the signed-in user and running emulator that the base
 * fixture sets up. The other helpers only read, so a test can call them before or after it drives
 * the dialog.
 */
#include "tests/support/in_process/browse_strategy_fixture.h"

#include "platform/base/utf.h"
#include "ui/browse/browse_texts.h"
#include "ui/browse/site_browse_dialog.h"

namespace nf::test {

std::unique_ptr<CNimbusfolioSiteBrowseDlg> BrowseStrategyTest::MakeDialog(bool saveAs, bool callerMode,
                                                                          bool multiSelect,
                                                                          const std::string& folderId) {
  // An empty id stands for the account's root; otherwise the id is appended to the files prefix.
  const std::u16string link = folderId.empty() ? AccountRootLink() : DriveFilesPrefix() + nf::Utf8ToUtf16(folderId);
  auto dialog = std::make_unique<CNimbusfolioSiteBrowseDlg>(link, nf::Utf8ToUtf16(kUser), saveAs, nullptr, callerMode,
                                                            multiSelect, 1);
  // The listing goes into the dialog's own state before DoModal; a failure is recorded, yet the
  // dialog is still returned.
  EXPECT_TRUE(ListFolder(dialog->m_state, link, folderId.empty() ? u"My Drive" : u"Folder", false));
  return dialog;
}

std::vector<ComboEntry> BrowseStrategyTest::ComboEntries(const CNimbusfolioSiteBrowseDlg& dialog) {
  std::vector<ComboEntry> entries;
  for (int i = 0; i < dialog.m_fileTypeCombo.GetCount(); ++i) {
    std::u16string text;
    dialog.m_fileTypeCombo.GetLBText(i, text);
    entries.emplace_back(nf::Utf16ToUtf8(text), static_cast<int>(dialog.m_fileTypeCombo.GetItemData(i)));
  }
  return entries;
}

std::string BrowseStrategyTest::NameEditText(const CNimbusfolioSiteBrowseDlg& dialog) {
  std::u16string text;
  dialog.m_fileNameEdit.GetWindowText(text);
  return nf::Utf16ToUtf8(text);
}

int BrowseStrategyTest::Requests(const std::string& method, const std::string& pathPrefix) const {
  int count = 0;
  for (const auto& request : emulator_->RequestLog()) {
    // rfind from position 0 can match only at the start, so "/drive/v2/files" also counts
    // "/drive/v2/files/f1".
    if ((method.empty() || request.method == method) && request.path.rfind(pathPrefix, 0) == 0) ++count;
  }
  return count;
}

}  // namespace nf::test
