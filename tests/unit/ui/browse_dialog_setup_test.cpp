// The browse dialog as it sets itself up and fills its list: the File page left, the strategy's slots,
// the tree's logo, the header bar, the file icons by suffix, the caller's file types, and nothing of
// the host's (wrappers, images) or the platform's (icons, image lists, GDI objects) left once it is gone.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "platform/shell/file_info.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/gdi.h"
#include "platform/win32/icon.h"
#include "res/dialogs.h"
#include "tests/support/in_process/emulator_linked_module_test.h"
#include "ui/browse/browse_site.h"
#include "ui/browse/browse_texts.h"
#include "ui/browse/site_browse_dialog.h"

namespace {

using nf::Utf16ToUtf8;
using nf::Utf8ToUtf16;
using L = std::vector<std::string>;

// The dialog's strategy slots as they are called, with the combo entries a mode would add.
class RecordingStrategy : public CBrowseGoogleSiteStrategy {
 public:
  using CBrowseGoogleSiteStrategy::CBrowseGoogleSiteStrategy;
  // Logs the mode the dialog chose without touching its controls; the order of the strings in
  // events is what the tests compare.
  void SetupDialog(bool callerMode) override { events.push_back(callerMode ? "setup caller" : "setup"); }
  void FillDefaultFileTypes() override {
    events.push_back("default types");
    Fill();
  }
  void FillCallerFileTypes() override {
    events.push_back("caller types");
    Fill();
  }
  // Reads the global index at the moment of the call, so the log shows whether the dialog had
  // updated it before telling the strategy.
  void OnCallerFileTypeChanged() override { events.push_back("caller type " + std::to_string(g_callerFileTypeIndex)); }
  void OnFileTypeChanged() override { events.push_back("type"); }

  std::vector<std::pair<std::u16string, int>> entries;  // label and item data
  std::vector<std::string> events;

 private:
  void Fill() {
    // The item data goes to the index AddString returned, so a value stays with its label wherever
    // the combo puts the entry.
    for (const auto& [label, data] : entries) m_dialog.m_fileTypeCombo.SetItemData(m_dialog.m_fileTypeCombo.AddString(label.c_str()), data);
    // Selects the first entry, so a test that wants entry 0 need not choose it. Without entries
    // nothing is selected.
    if (!entries.empty()) m_dialog.m_fileTypeCombo.SetCurSel(0);
  }
};

// Each row of the file list: its name and what its image shows.
L RowsWithImages(CNimbusfolioSiteBrowseDlg& dialog) {
  L out;
  HIMAGELIST images = dialog.m_iconCache.m_images.GetSafeHandle();
  for (int row = 0; row < dialog.m_fileList.GetItemCount(); ++row) {
    WCHAR text[128] = {};
    LVITEMW item{};
    // Both the text and the image index are requested in one call. Names are cut to what fits the
    // 128 places, terminator included.
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = row;
    item.pszText = text;
    item.cchTextMax = 128;
    dialog.m_fileList.GetItem(&item);
    // A row reads "name index label", for example "a.pdf 1 shell:folder", so tests can tell two
    // list positions apart even when their labels are the same.
    out.push_back(Utf16ToUtf8(text) + " " + std::to_string(item.iImage) + " " +
                  Utf16ToUtf8(nf::ImageListImageLabel(images, item.iImage)));
  }
  return out;
}

// Gives the names in the order the list shows them. The list control must exist, so tests call
// this from a step that runs while the dialog is open.
L RowNames(CNimbusfolioSiteBrowseDlg& dialog) {
  L out;
  for (int row = 0; row < dialog.m_fileList.GetItemCount(); ++row) out.push_back(Utf16ToUtf8(std::u16string(dialog.m_fileList.GetItemText(row, 0))));
  return out;
}

class BrowseDialogSetup : public nf::test::EmulatorLinkedModuleTest {
 protected:
  void SetUp() override {
    EmulatorLinkedModuleTest::SetUp();
    StartModule();
    SignInDirectly();
    // This switch is global and not part of the module, so it is cleared here as well as in
    // TearDown.
    nf::SetShellFileIconsFail(false);
  }
  void TearDown() override {
    nf::SetShellFileIconsFail(false);
    // The caller's file types are global too; left in place, they would reach the next test's
    // dialogs.
    g_callerFileTypes.clear();
    EmulatorLinkedModuleTest::TearDown();
  }
  // Steps given to the driver before DoModal run while the dialog is open. Their lambdas write to
  // locals by reference, and the tests read those after DoModal returns.
  nf::host::UiDriver& user() { return host().driver(); }
  void AddFile(const std::string& title, const std::string& mime = "application/pdf") {
    // The file goes straight into the user's root folder, with "x" as its content, so a listing of
    // the root will show it.
    emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), title, mime, "x");
  }
  int FilePageCloses() { return host().documents().Frame(host().ActiveFrame())->filePage.closes; }
};

TEST_F(BrowseDialogSetup, OnInitDialogLeavesTheFilePageCallsTheStrategyAndShowsTheLogos) {
  AddFile("a.pdf");
  // Taken before the dialog exists. The checks at the end compare with these counts and not with
  // zero, so objects that already live elsewhere do not matter.
  const int icons = nf::LiveIconCount(), lists = nf::LiveImageListCount(), gdi = nf::LiveGdiObjectCount();
  std::string shown;
  int treeImageSize = 0, treeImages = 0, dropWidth = 0, widestWithBar = 0;
  std::vector<std::string> events;
  // A different account is put in first, so that the check after construction proves the
  // constructor wrote its own.
  GetPlugInState().m_pickerAccount = u"someone else";
  {
    CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
    EXPECT_EQ(GetPlugInState().m_pickerAccount, Utf8ToUtf16(kUser));
    auto strategy = std::make_shared<RecordingStrategy>(dialog);
    strategy->entries = {{u"All files", 0}, {u"A much longer file type label, wider than the combo box itself", 0}};
    // Has to happen before DoModal, because the dialog calls the strategy's slots while it sets
    // itself up. The strategy keeps a reference to the dialog, so it must not be used after it.
    dialog.m_strategy = strategy;
    // Loads the root listing into the dialog's state beforehand, so the dialog has rows to show
    // when it opens.
    ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
    user().Do(kBrowseDialogId, [&](HWND) {
      int cy = 0;
      ImageList_GetIconSize(dialog.m_treeImages.GetSafeHandle(), &treeImageSize, &cy);
      treeImages = dialog.m_treeImages.GetImageCount();
      dropWidth = dialog.m_fileTypeCombo.GetDroppedWidth();
      auto font = reinterpret_cast<HFONT>(dialog.m_fileTypeCombo.SendMessage(WM_GETFONT));
      // The expected drop width is the longest label in the combo's own font, plus the scroll bar,
      // plus the width of one "0" as a margin.
      widestWithBar = static_cast<int>(nf::MeasureText(font, u"A much longer file type label, wider than the combo box itself").cx +
                                       GetSystemMetrics(SM_CXVSCROLL) + nf::MeasureText(font, u"0").cx);
    });
    user().Snapshot(kBrowseDialogId, &shown);
    // Choosing an entry other than the one Fill selected produces the final "type" event.
    user().ChooseComboEntry(kBrowseDialogId, kBrowseFileTypeComboId, u"A much longer file type label, wider than the combo box itself");
    user().ClickButton(kBrowseDialogId, IDCANCEL);
    (void)dialog.DoModal();
    // Copied inside the block, while the dialog is still there; the checks below run once it has
    // been destroyed.
    events = strategy->events;
  }
  EXPECT_EQ(FilePageCloses(), 1);
  EXPECT_EQ(events, (L{"setup", "default types", "type"}));
  EXPECT_EQ(treeImageSize, 16);
  EXPECT_EQ(treeImages, 1);
  EXPECT_EQ(dropWidth, widestWithBar);
  // The bar shows the title and the 24-pixel logo; the place holder's own text never shows.
  EXPECT_NE(shown.find("  static 3010 \"Google Drive\"\n    host label: image (png 4011 24x24) at 24x24\n"), std::string::npos)
      << shown;
  // The dialog's destructor has run by now, so any wrapper or image still alive would be one it
  // failed to give back.
  EXPECT_EQ(host().controlWrappers().LiveCount(), 0u);
  EXPECT_EQ(host().controlWrappers().Misuses(), 0) << host().controlWrappers().misuses().front();
  EXPECT_EQ(host().images().LiveCount(), 0u);
  EXPECT_EQ(host().images().MadeCount(), 3u);  // the tree's logo, its scaled copy, the bar's logo
  EXPECT_EQ(host().images().Misuses(), 0);
  EXPECT_EQ(nf::LiveIconCount(), icons);
  EXPECT_EQ(nf::LiveImageListCount(), lists);
  EXPECT_EQ(nf::LiveGdiObjectCount(), gdi);
}

TEST_F(BrowseDialogSetup, AtHighDpiTheTreeLogoGrowsAndWithoutHostLabelsThePlaceHolderStays) {
  nf::SetScreenDpi(144);
  // The host now offers no wrappers, so no host label can cover the static control and its own
  // text stays visible.
  host().controlWrappers().offered = false;
  std::string shown;
  int treeImageSize = 0, cy = 0;
  {
    CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
    ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
    user().Do(kBrowseDialogId, [&](HWND) { ImageList_GetIconSize(dialog.m_treeImages.GetSafeHandle(), &treeImageSize, &cy); });
    user().Snapshot(kBrowseDialogId, &shown);
    user().ClickButton(kBrowseDialogId, IDCANCEL);
    (void)dialog.DoModal();
  }
  // The DPI setting outlives the dialog, so it returns to 96 for the tests that follow.
  nf::SetScreenDpi(96);
  // 16 pixels at 96 DPI scale to 16 * 144 / 96 = 24.
  EXPECT_EQ(treeImageSize, 24);
  EXPECT_NE(shown.find("static 3010 \"http://\"\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("host label"), std::string::npos);
  EXPECT_EQ(host().images().LiveCount(), 0u);
}

TEST_F(BrowseDialogSetup, FileIconsAreFetchedOncePerExactSuffix) {
  // The suffix counts from the first dot and keeps its case: report.final.pdf has .final.pdf,
  // while A.PDF and b.pdf differ. README has none and falls under the plain file icon.
  for (const char* title : {"report.final.pdf", "b.pdf", "c.pdf", "A.PDF", "README"}) AddFile(title);
  emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "Budget", "application/vnd.google-apps.document", "");
  L rows;
  std::u16string arrow, folder;
  int shellCalls = 0;
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  user().Do(kBrowseDialogId, [&](HWND) {
    rows = RowsWithImages(dialog);
    arrow = nf::ImageListImageLabel(dialog.m_iconCache.m_images.GetSafeHandle(), 0);
    folder = nf::ImageListImageLabel(dialog.m_iconCache.m_images.GetSafeHandle(), 1);
    // The first fill has already cached the images, so the difference across a second fill counts
    // only requests that the cache did not answer.
    const int before = nf::ShellFileInfoCalls();
    dialog.FillFileList();
    shellCalls = nf::ShellFileInfoCalls() - before;
  });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  EXPECT_EQ(arrow, u"module:4009");
  EXPECT_EQ(folder, u"shell:folder");
  // Images 0 and 1 are the ".." arrow and the folder; then one image per suffix, in the order first met.
  std::map<std::string, std::string> byName;
  // Splits at the first space: "b.pdf 3 shell:.pdf" would give the key "b.pdf" and the value "3
  // shell:.pdf". This works because no name in this test contains a space.
  for (const std::string& row : rows) byName[row.substr(0, row.find(' '))] = row.substr(row.find(' ') + 1);
  EXPECT_EQ(byName["b.pdf"], byName["c.pdf"]);
  // Both carry the label shell:.pdf, yet their indexes differ, because the cache keeps .final.pdf
  // apart from .pdf.
  EXPECT_NE(byName["report.final.pdf"], byName["b.pdf"]);
  EXPECT_NE(byName["A.PDF"], byName["b.pdf"]);
  EXPECT_EQ(byName["README"].substr(byName["README"].find(' ') + 1), "shell:file");
  // The document was added as "Budget"; the list shows it with .gdoc, and that suffix also picks
  // its icon.
  EXPECT_EQ(byName["Budget.gdoc"].substr(byName["Budget.gdoc"].find(' ') + 1), "shell:.gdoc");
  EXPECT_EQ(byName["A.PDF"].substr(byName["A.PDF"].find(' ') + 1), "shell:.PDF");
  EXPECT_EQ(byName["report.final.pdf"].substr(byName["report.final.pdf"].find(' ') + 1), "shell:.pdf");
  EXPECT_EQ(dialog.m_iconCache.m_indexBySuffix.size(), 5u);  // .final.pdf .pdf .PDF file .gdoc
  EXPECT_EQ(shellCalls, 0) << "a refill asks the shell again";
}

TEST_F(BrowseDialogSetup, WithoutAShellIconARowShowsTheFolderImageAndTheShellIsAskedAgain) {
  AddFile("a.pdf");
  nf::SetShellFileIconsFail(true);
  L rows;
  int shellCalls = 0;
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  user().Do(kBrowseDialogId, [&](HWND) {
    rows = RowsWithImages(dialog);
    // A failed lookup is not cached, so refilling a list of one file costs exactly one more shell
    // request.
    const int before = nf::ShellFileInfoCalls();
    dialog.FillFileList();
    shellCalls = nf::ShellFileInfoCalls() - before;
  });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  // Image 1 is the folder, used here as the fallback for a file whose icon could not be had.
  EXPECT_EQ(rows, (L{"a.pdf 1 shell:folder"}));
  EXPECT_EQ(shellCalls, 1);
  EXPECT_TRUE(dialog.m_iconCache.m_indexBySuffix.empty());
}

TEST_F(BrowseDialogSetup, CallerFileTypesDecideWhichFilesAreListed) {
  // They share one neutral MIME type, so the filter can only go by the names. "pdf" has no dot and
  // must not pass as *.pdf.
  for (const char* title : {"a.pdf", "B.PPDF", "a.pdf.txt", "pdf"}) AddFile(title, "application/octet-stream");
  emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "Budget", "application/vnd.google-apps.document", "");
  emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Dir");
  g_callerFileTypes = {
      {u"All files (*.*)", u"*.pdf"},        // the label holds "*.*"
      {u"Everything", u"*.*"},               // the pattern is "*.*"
      {u"PDF files", u"*.pdf;*.ppdf"},       // the pattern's extensions
      {u"PDF; PPDF", u"*.pdf;*.ppdf"},       // a label that holds ";"
      {u"Empty (*.*)", u""},                 // no pattern
      {u"No star", u"pdf"},                  // a pattern that splits into nothing
  };
  // Labels are matched without regard to case, as "everything" shows, and so are extensions:
  // B.PPDF passes *.ppdf. a.pdf.txt fails the PDF filter because its ending counts. A label that
  // matches no caller type hides the files, but the folder stays in each case.
  const struct {
    const char16_t* label;
    L rows;
  } cases[] = {
      {u"All files (*.*)", {"Dir", "a.pdf", "a.pdf.txt", "B.PPDF", "Budget.gdoc", "pdf"}},
      {u"everything", {"Dir", "a.pdf", "a.pdf.txt", "B.PPDF", "Budget.gdoc", "pdf"}},
      {u"PDF files", {"Dir", "a.pdf", "B.PPDF"}},
      {u"PDF; PPDF", {"Dir", "a.pdf", "a.pdf.txt", "B.PPDF", "Budget.gdoc", "pdf"}},
      {u"Empty (*.*)", {"Dir"}},
      {u"No star", {"Dir"}},
      {u"Not a caller type", {"Dir"}},
  };
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, true, true, 2);
  auto strategy = std::make_shared<RecordingStrategy>(dialog);
  for (const auto& c : cases) strategy->entries.emplace_back(c.label, 0);
  dialog.m_strategy = strategy;
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  // Sized in advance, so each step can store its rows at its own index when it runs.
  std::vector<L> seen(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Fill has already selected entry 0, so the first case is observed as the dialog opens,
    // without a choice.
    if (i > 0) user().ChooseComboEntry(kBrowseDialogId, kBrowseFileTypeComboId, cases[i].label);
    // The index is captured by value because the step runs inside DoModal, long after this loop
    // has ended.
    user().Do(kBrowseDialogId, [&, i](HWND) { seen[i] = RowNames(dialog); });
  }
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(seen[i], cases[i].rows) << Utf16ToUtf8(cases[i].label);
  // Each change tells the strategy the caller's type first, then the change.
  EXPECT_EQ(std::vector<std::string>(strategy->events.begin(), strategy->events.begin() + 4),
            (L{"setup caller", "caller types", "caller type 1", "type"}));
  // The last choice is entry 6 of the combo, one past the end of the six caller types (0 to 5), so
  // the index follows the combo even for an unknown label.
  EXPECT_EQ(g_callerFileTypeIndex, 6);
}

TEST_F(BrowseDialogSetup, FileTypeCode10ListsPdfAndPpdfOnly) {
  for (const char* title : {"a.pdf", "b.ppdf", "notes.txt"}) AddFile(title, "application/octet-stream");
  emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "Budget", "application/vnd.google-apps.document", "");
  emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "Sums", "application/vnd.google-apps.spreadsheet", "");
  emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Dir");
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  auto strategy = std::make_shared<RecordingStrategy>(dialog);
  // The item data drives the filter here, not the label: 0 lists everything, and 10 keeps the two
  // PDF endings.
  strategy->entries = {{u"All", 0}, {u"PDF", 10}};
  dialog.m_strategy = strategy;
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  L all, pdf;
  user().Do(kBrowseDialogId, [&](HWND) { all = RowNames(dialog); });
  user().ChooseComboEntry(kBrowseDialogId, kBrowseFileTypeComboId, u"PDF");
  user().Do(kBrowseDialogId, [&](HWND) { pdf = RowNames(dialog); });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  EXPECT_EQ(all, (L{"Dir", "a.pdf", "b.ppdf", "Budget.gdoc", "notes.txt", "Sums.gsheet"}));
  // Folders stay under the filter so the user can still move around; the Google document and
  // spreadsheet go, along with the text file.
  EXPECT_EQ(pdf, (L{"Dir", "a.pdf", "b.ppdf"}));
}

TEST_F(BrowseDialogSetup, SwitchingAccountAndBackAsksForTheFirstAccountsRootAgain) {
  const char* other = "bob@example.com";
  emulator_->AddUser(other, "Bob Example");
  AddFile("ann.pdf");
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  for (const char* email : {kUser, other}) {
    // Each account needs a refresh token of its own, otherwise clicking it in the tree could not
    // lead to a listing.
    ASSERT_TRUE(registry.AddSite(Utf8ToUtf16(email), Utf8ToUtf16(emulator_->IssueTokens(email, ClientId()).refreshToken)));
  }
  auto listings = [&] {
    int count = 0;
    for (const auto& request : emulator_->RequestLog()) {
      // Counts folder listings, which carry a q= search in the query; requests for a single file
      // under the same path are left out.
      if (request.path.rfind("/drive/v2/files", 0) == 0 && request.query.find("q=") != std::string::npos) ++count;
    }
    return count;
  };
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  // Drops the requests of the ListFolder above, so the count starts at 0 before the first switch.
  emulator_->ClearRequestLog();
  int afterSwitch = 0, afterBack = 0;
  L back;
  user().ClickTreeItem(kBrowseDialogId, kBrowseAccountTreeId, Utf8ToUtf16(other));
  user().Do(kBrowseDialogId, [&](HWND) { afterSwitch = listings(); });
  user().ClickTreeItem(kBrowseDialogId, kBrowseAccountTreeId, Utf8ToUtf16(kUser));
  user().Do(kBrowseDialogId, [&](HWND) {
    afterBack = listings();
    back = RowNames(dialog);
  });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  EXPECT_EQ(afterSwitch, 1);
  // One listing for the other account and one more for the way back: the first account's rows are
  // fetched anew, not taken from memory.
  EXPECT_EQ(afterBack, 2);
  EXPECT_EQ(back, (L{"ann.pdf"}));
}

TEST_F(BrowseDialogSetup, TheTreesRightEdgeCanBeDraggedAndTheListFollowsIt) {
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  LRESULT inside = 0, rightStrip = 0, rightBelow = 0;
  CRect tree, list, listBefore;
  user().Do(kBrowseDialogId, [&](HWND) {
    CRect client;
    dialog.m_accountTree.GetClientRect(&client);
    // WM_NCHITTEST takes screen coordinates packed into the LPARAM, so the client point is
    // converted before it is sent.
    auto hit = [&](int x, int y) {
      CPoint p(x, y);
      dialog.m_accountTree.ClientToScreen(&p);
      return dialog.m_accountTree.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    };
    inside = hit(client.Width() / 2, client.Height() / 2);
    rightStrip = hit(client.Width() - 2, client.Height() / 2);
    // The bottom row, six pixels in, must still answer HTRIGHT and not a bottom or corner code, so
    // the tree can be resized sideways only.
    rightBelow = hit(client.Width() - 6, client.Height() - 1);
    dialog.m_fileList.GetWindowRect(&listBefore);
    dialog.ScreenToClient(&listBefore);
    dialog.m_accountTree.GetWindowRect(&tree);
    dialog.ScreenToClient(&tree);
    // Making the tree 30 pixels wider stands for the drag. The list is measured straight after, so
    // it has to follow within this call.
    dialog.m_accountTree.MoveWindow(tree.left, tree.top, tree.Width() + 30, tree.Height(), TRUE);
    // Read again because the list must be compared with the tree's new edge, while tree still
    // holds the old rectangle.
    dialog.m_accountTree.GetWindowRect(&tree);
    dialog.ScreenToClient(&tree);
    dialog.m_fileList.GetWindowRect(&list);
    dialog.ScreenToClient(&list);
  });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  EXPECT_EQ(inside, HTCLIENT);
  EXPECT_EQ(rightStrip, HTRIGHT);
  EXPECT_EQ(rightBelow, HTRIGHT);
  // A rectangle's right side lies just past its last column, so right - 1 makes the list overlap
  // the tree by one pixel. The list's other three sides must not move.
  EXPECT_EQ(list.left, tree.right - 1);
  EXPECT_EQ(list.right, listBefore.right);
  EXPECT_EQ(list.top, listBefore.top);
  EXPECT_EQ(list.bottom, listBefore.bottom);
}

TEST_F(BrowseDialogSetup, BrowseSiteInSaveAsLeavesTheFilePageFirst) {
  const std::u16string token = Utf8ToUtf16(emulator_->IssueTokens(kUser, ClientId()).refreshToken);
  // The cancel click is queued first, because BrowseSite does not return until its dialog has
  // closed.
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  EXPECT_TRUE(BrowseSite(Utf8ToUtf16(kUser), AccountRootLink() + u" " + token, false, false, true, 1));
  EXPECT_EQ(FilePageCloses(), 1);  // the dialog's own
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  EXPECT_TRUE(BrowseSite(Utf8ToUtf16(kUser), AccountRootLink() + u" " + token, true, false, false, 1));
  // Two more than before: with the third argument true, BrowseSite leaves the page itself and then
  // the dialog does so again, 1 + 2 = 3.
  EXPECT_EQ(FilePageCloses(), 3);
  // Even when the folder cannot be shown.
  emulator_->FailWithStatus({"GET", "/drive/v2/files/root"}, 500, "Internal Server Error", 1);
  EXPECT_FALSE(BrowseSite(Utf8ToUtf16(kUser), AccountRootLink() + u" " + token, true, false, false, 1));
  // The root request fails, so no dialog opens and no click is queued. The single extra close, 3 +
  // 1 = 4, comes from BrowseSite before it tried the folder.
  EXPECT_EQ(FilePageCloses(), 4);
}

TEST(GetUrlText, GivesACopyOfTheUrlsText) {
  CHttpUrl url(u"https://www.googleapis.com/drive/v2/files/Abc");
  std::u16string text = GetUrlText(url);
  // Appending to the returned text would change the URL if it were shared, so the second read must
  // still give the original.
  text += u"x";
  EXPECT_EQ(GetUrlText(url), u"https://www.googleapis.com/drive/v2/files/Abc");
}

}  // namespace
