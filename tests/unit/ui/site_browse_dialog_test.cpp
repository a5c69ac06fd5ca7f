// The browse dialog on the emulator's drive, driven by the UI driver as a person would: the list after
// a refill, sorting by a column, entering a folder and going back through "..".
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/lifecycle/app.h"
#include "core/lifecycle/plugin_state.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "platform/base/utf.h"
#include "platform/win32/ui_driver.h"
#include "res/dialogs.h"
#include "tests/support/in_process/emulator_linked_module_test.h"
#include "tests/support/message_boxes.h"
#include "ui/browse/browse_site.h"
#include "ui/browse/browse_texts.h"
#include "ui/browse/dialog_layout.h"
#include "ui/browse/site_browse_dialog.h"

namespace {

using nf::Utf8ToUtf16;

// The file list of a snapshot: its column line, then each row as its name, its size and whether it is
// selected (dates are left out: they show in the local time zone).
std::vector<std::string> ListLines(const std::string& snapshot) {
  // Turning both sides into plain lines lets a test compare a whole list at once. For example, a
  // selected folder F under the default sort gives the column line and then "F *".
  std::vector<std::string> out;
  std::istringstream lines(snapshot);
  for (std::string line; std::getline(lines, line);) {
    // Text before "columns:" is dropped, so the indentation does not matter, while the sort mark
    // (^ or v) stays beside its column. This line then fails the row test below and adds nothing
    // more.
    if (line.find("columns:") != std::string::npos) out.push_back(line.substr(line.find("columns:")));
    // Only a line that begins with four spaces and "row " is a file row. Tree items and combo
    // entries in the same snapshot are skipped here.
    if (line.find("    row ") != 0) continue;
    std::vector<std::string> texts;
    // Quotes are taken in pairs: the inner find gives the closing quote, the outer one the next
    // opening quote or npos, which ends the loop. A row with the texts "A.pdf", a date and "0 KB"
    // yields three entries. The pairing relies on titles that hold no quote themselves.
    for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', line.find('"', open + 1) + 1)) {
      texts.push_back(line.substr(open + 1, line.find('"', open + 1) - open - 1));
    }
    std::string row = texts.empty() ? std::string() : texts.front();
    // The size is the third text and is added only when exactly three were found. Rows without it,
    // such as folders in the expected lists below, come out as the name alone.
    if (texts.size() == 3) row += " | " + texts[2];
    // The word is looked for in the whole line, title included, so a test that uses this helper
    // must not name a file or folder with it.
    if (line.find("selected") != std::string::npos) row += " *";
    out.push_back(row);
  }
  return out;
}

// Calls on user() are queued: each names the dialog by its template id and is carried out once
// that dialog runs. A test therefore writes its whole script first, ending with Cancel, then calls
// DoModal() and checks the results after it returns. Strings passed to Snapshot() are still empty
// until then.
class SiteBrowseDialog : public nf::test::EmulatorLinkedModuleTest {
 protected:
  void SetUp() override {
    EmulatorLinkedModuleTest::SetUp();
    StartModule();
    SignInDirectly();
  }
  nf::host::UiDriver& user() { return host().driver(); }
  // The content is `size` bytes long, so the Size column has a real length to show. The type is
  // PDF whatever the title says, and the result is the id of the new file.
  std::string AddFile(const std::string& parent, const std::string& title, size_t size, const std::string& date) {
    nf::emu::FileOptions options;
    options.modifiedDate = date;
    return emulator_->AddFile(kUser, parent, title, "application/pdf", std::string(size, 'x'), options);
  }
};

// Sizes show in whole KB rounded up: 0 bytes gives "0 KB", 1 byte gives "1 KB" and 1536 bytes, one
// and a half KB, gives "2 KB".
TEST_F(SiteBrowseDialog, ARefillShowsNameAscendingFoldersFirstAndEveryMoveRefills) {
  const std::string root = emulator_->RootFolderId(kUser);
  nf::emu::FileOptions folderDate;
  folderDate.modifiedDate = "2023-06-01T00:00:00.000Z";
  const std::string f = emulator_->AddFolder(kUser, root, "Folder", folderDate);
  AddFile(root, "b.pdf", 1536, "2024-01-15T10:30:00.000Z");
  AddFile(root, "A.pdf", 0, "2024-03-01T08:00:00.000Z");
  AddFile(f, "inner.pdf", 1, "2024-02-01T08:00:00.000Z");

  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  // The root is loaded into the dialog's state before its window exists, and the first snapshot
  // shows those rows. A failed load leaves the test here, before any step is queued.
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  std::string first, bySize, inside, back;
  user().Snapshot(kBrowseDialogId, &first);
  // The first click on Size sorts upwards. 0 bytes before 1536 is also the name order, so the rows
  // stay where they are and the ^ mark is what shows the change of column.
  user().ClickHeader(kBrowseDialogId, kBrowseFileListId, u"Size");
  user().Snapshot(kBrowseDialogId, &bySize);
  // Entering a folder fills the list anew and puts the sort back to Name ascending, even though
  // Size was the sorted column a moment ago.
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"Folder");
  user().Snapshot(kBrowseDialogId, &inside);
  // The parent row is opened like a folder. It takes the dialog back one level and uses up the
  // entry that entering "Folder" left on m_parentStack.
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"..parent folder");
  user().Snapshot(kBrowseDialogId, &back);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  using L = std::vector<std::string>;
  EXPECT_EQ(ListLines(first), (L{R"(columns: "Name" ^ | "Date modified" | "Size")", "Folder *", "A.pdf | 0 KB",
                                 "b.pdf | 2 KB"}));
  EXPECT_EQ(ListLines(bySize), (L{R"(columns: "Name" | "Date modified" | "Size" ^)", "Folder *", "A.pdf | 0 KB",
                                  "b.pdf | 2 KB"}));
  EXPECT_EQ(ListLines(inside), (L{R"(columns: "Name" ^ | "Date modified" | "Size")", "..parent folder *",
                                  "inner.pdf | 1 KB"}));
  // The comparison covers the column line, the order and the selection, so going back must also
  // put the selection on the first row again.
  EXPECT_EQ(ListLines(back), ListLines(first));
  EXPECT_EQ(dialog.m_state.m_folderTitle, u"My Drive");
  EXPECT_TRUE(dialog.m_state.m_parentStack.empty());
}

// Date is the column whose first click sorts downwards (v), where a first click on Size sorts
// upwards. The second click on the same column reverses it.
TEST_F(SiteBrowseDialog, DateSortsNewestFirstThenOldestFirstWithFilesFirstAndTheParentRowLeads) {
  const std::string root = emulator_->RootFolderId(kUser);
  nf::emu::FileOptions folderDate;
  folderDate.modifiedDate = "2023-06-01T00:00:00.000Z";
  const std::string f = emulator_->AddFolder(kUser, root, "F", folderDate);
  // Sub is dated 2023, between mid.pdf (2022) and new.pdf (2025). It never shows up between them,
  // which proves that folders are kept as a group and not mixed in by date.
  emulator_->AddFolder(kUser, f, "Sub", folderDate);
  AddFile(f, "old.pdf", 10, "2020-01-01T00:00:00.000Z");
  AddFile(f, "new.pdf", 10, "2025-01-01T00:00:00.000Z");
  AddFile(f, "mid.pdf", 10, "2022-01-01T00:00:00.000Z");

  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  std::string newest, oldest;
  // The folder is entered by a step of the script and not listed beforehand, because only a folder
  // reached from another one has the parent row this test needs.
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"F");
  user().ClickHeader(kBrowseDialogId, kBrowseFileListId, u"Date modified");
  user().Snapshot(kBrowseDialogId, &newest);
  user().ClickHeader(kBrowseDialogId, kBrowseFileListId, u"Date modified");
  user().Snapshot(kBrowseDialogId, &oldest);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  using L = std::vector<std::string>;
  EXPECT_EQ(ListLines(newest), (L{R"(columns: "Name" | "Date modified" v | "Size")", "..parent folder *", "Sub",
                                  "new.pdf | 1 KB", "mid.pdf | 1 KB", "old.pdf | 1 KB"}));
  // Ascending order turns the groups round as well as the dates: files come first and Sub goes
  // last. The parent row takes no part in this and stays on top in both directions.
  EXPECT_EQ(ListLines(oldest), (L{R"(columns: "Name" | "Date modified" ^ | "Size")", "..parent folder *",
                                  "old.pdf | 1 KB", "mid.pdf | 1 KB", "new.pdf | 1 KB", "Sub"}));
}

TEST_F(SiteBrowseDialog, InputWhileARequestOfTheDialogRunsIsIgnored) {
  const std::string root = emulator_->RootFolderId(kUser);
  emulator_->AddFolder(kUser, root, "F");
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  std::string during;
  // As when a request pumps the double click out of the queue before it returns.
  user().Do(kBrowseDialogId, [&](HWND) { dialog.m_state.m_busy = true; });
  // Both inputs would leave a trace if they were handled. The double click would list F and push
  // the root on m_parentStack, and a click on the column already sorted would turn its mark from ^
  // to v.
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"F");
  user().ClickHeader(kBrowseDialogId, kBrowseFileListId, u"Name");
  user().Snapshot(kBrowseDialogId, &during);
  // The flag is put back before Cancel, so that the dialog is closed in its ordinary state.
  user().Do(kBrowseDialogId, [&](HWND) { dialog.m_state.m_busy = false; });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  // The picture was taken while m_busy was still set. It shows the root with its first mark and
  // selection, just as it was listed before the dialog ran.
  EXPECT_EQ(ListLines(during), (std::vector<std::string>{R"(columns: "Name" ^ | "Date modified" | "Size")", "F *"}));
  EXPECT_TRUE(dialog.m_state.m_parentStack.empty());
  EXPECT_EQ(dialog.m_state.m_folderTitle, u"My Drive");
}

TEST_F(SiteBrowseDialog, AClickOnAnotherAccountListsItsRootAndTheTreeNeverShowsTheToken) {
  const char* other = "bob@example.com";
  emulator_->AddUser(other, "Bob Example");
  emulator_->AddFile(other, emulator_->RootFolderId(other), "bob.pdf", "application/pdf", "x");
  const std::string f = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "F");
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  std::vector<std::string> refreshTokens;
  for (const char* email : {kUser, other}) {
    // Each token is kept as well as stored with its site, because the test later searches the
    // snapshots for the exact text.
    refreshTokens.push_back(emulator_->IssueTokens(email, ClientId()).refreshToken);
    ASSERT_TRUE(registry.AddSite(Utf8ToUtf16(email), Utf8ToUtf16(refreshTokens.back())));
  }

  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  std::string before, same, switched;
  // F is entered first so that the next click can prove something: if the current account's item
  // listed the root again, the parent row would vanish between `before` and `same`.
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"F");
  user().Snapshot(kBrowseDialogId, &before);
  user().ClickTreeItem(kBrowseDialogId, kBrowseAccountTreeId, Utf8ToUtf16(kUser));
  user().Snapshot(kBrowseDialogId, &same);
  user().ClickTreeItem(kBrowseDialogId, kBrowseAccountTreeId, Utf8ToUtf16(other));
  user().Snapshot(kBrowseDialogId, &switched);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();

  EXPECT_NE(before.find("\"Google Drive\""), std::string::npos) << before;
  EXPECT_NE(before.find("\"ann@example.com\""), std::string::npos) << before;
  // The search runs over the whole snapshots, not over ListLines(), since that helper leaves out
  // the account tree, where a token would appear.
  for (const std::string& token : refreshTokens) {
    EXPECT_EQ(before.find(token), std::string::npos);
    EXPECT_EQ(switched.find(token), std::string::npos);
  }
  // The current account's item does nothing on a click.
  EXPECT_EQ(ListLines(same), ListLines(before));
  EXPECT_EQ(ListLines(switched), (std::vector<std::string>{R"(columns: "Name" ^ | "Date modified" | "Size")",
                                                           "bob.pdf | 1 KB *"}));
  // The account now in use is held twice, in the dialog's state and in the plug-in's
  // m_pickerAccount, and a switch must change both.
  EXPECT_EQ(dialog.m_state.m_account, Utf8ToUtf16(other));
  EXPECT_EQ(GetPlugInState().m_pickerAccount, Utf8ToUtf16(other));
  // Entering F had left an entry on the stack. The switch drops it, so the new account's list
  // offers no way up into a folder of the former one.
  EXPECT_TRUE(dialog.m_state.m_parentStack.empty());
}

// Being inside F makes the two inputs tell apart: staying there shows the parent row and in.pdf,
// while listing the root shows only F.
TEST_F(SiteBrowseDialog, EnterOnTheCurrentAccountListsItsRootAgainWhereAClickDoesNothing) {
  const std::string f = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "F");
  emulator_->AddFile(kUser, f, "in.pdf", "application/pdf", "x");
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  ASSERT_TRUE(registry.AddSite(Utf8ToUtf16(kUser), Utf8ToUtf16(emulator_->IssueTokens(kUser, ClientId()).refreshToken)));

  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  std::string afterClick, afterEnter;
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"F");
  user().ClickTreeItem(kBrowseDialogId, kBrowseAccountTreeId, Utf8ToUtf16(kUser));
  user().Snapshot(kBrowseDialogId, &afterClick);
  // The list was used last, so the tree is given the focus before the key is pressed. Enter then
  // applies to the tree's selected account.
  user().Focus(kBrowseDialogId, kBrowseAccountTreeId);
  user().PressKey(kBrowseDialogId, kBrowseAccountTreeId, VK_RETURN);
  user().Snapshot(kBrowseDialogId, &afterEnter);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  using L = std::vector<std::string>;
  EXPECT_EQ(ListLines(afterClick), (L{R"(columns: "Name" ^ | "Date modified" | "Size")", "..parent folder *",
                                      "in.pdf | 1 KB"}));
  // The root is listed afresh with its first row selected, and the stack is emptied. This is a new
  // listing of the account, not one step up through the parent row.
  EXPECT_EQ(ListLines(afterEnter), (L{R"(columns: "Name" ^ | "Date modified" | "Size")", "F *"}));
  EXPECT_TRUE(dialog.m_state.m_parentStack.empty());
}

TEST_F(SiteBrowseDialog, AFileTypeListsOnlyItsItemTypeAndCodesPastTheTableListNoFile) {
  const std::string root = emulator_->RootFolderId(kUser);
  emulator_->AddFolder(kUser, root, "Dir");
  emulator_->AddFile(kUser, root, "a.pdf", "application/pdf", "x");
  emulator_->AddFile(kUser, root, "Budget", "application/vnd.google-apps.document", "");
  // The third argument is true in this test alone and gives the Save As form of the dialog, which
  // the selection style read below depends on.
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), true, nullptr, false, true, 1);
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  std::string all, pdf, beyond;
  bool singleSelection = false;
  // In place of the strategy's entries: all files, PDF (code 10), and a code no type has.
  user().Do(kBrowseDialogId, [&](HWND) {
    // The style can only be read while the window exists, so it is taken inside the step and
    // checked after DoModal().
    singleSelection = (dialog.m_fileList.GetStyle() & LVS_SINGLESEL) != 0;
    dialog.m_fileTypeCombo.ResetContent();
    // Code 0 filters nothing. The list is filled again straight away so that the `all` snapshot
    // reflects this code and not whatever the dialog started with.
    dialog.m_fileTypeCode = 0;
    dialog.FillFileList();
    dialog.m_fileTypeCombo.AddString(u"All");
    // AddString() returns the index of the new entry, which SetItemData() needs to attach the type
    // code. "All" gets no code here and is never chosen by the script.
    dialog.m_fileTypeCombo.SetItemData(dialog.m_fileTypeCombo.AddString(u"PDF"), 10);
    dialog.m_fileTypeCombo.SetItemData(dialog.m_fileTypeCombo.AddString(u"Other"), 40);
  });
  user().Snapshot(kBrowseDialogId, &all);
  user().ChooseComboEntry(kBrowseDialogId, kBrowseFileTypeComboId, u"PDF");
  user().Snapshot(kBrowseDialogId, &pdf);
  user().ChooseComboEntry(kBrowseDialogId, kBrowseFileTypeComboId, u"Other");
  user().Snapshot(kBrowseDialogId, &beyond);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  using L = std::vector<std::string>;
  const std::string columns = R"(columns: "Name" ^ | "Date modified" | "Size")";
  // Save As allows one selected row even when several were asked for.
  EXPECT_TRUE(singleSelection);
  // Names are compared without regard to case: "a.pdf" comes before "Budget.gdoc", although a
  // plain byte comparison would put the capital B first. The document's title gains ".gdoc" in the
  // list, and its empty content shows as 0 KB.
  EXPECT_EQ(ListLines(all), (L{columns, "Dir *", "a.pdf | 1 KB", "Budget.gdoc | 0 KB"}));
  EXPECT_EQ(ListLines(pdf), (L{columns, "Dir *", "a.pdf | 1 KB"}));
  // Code 40 matches no file, yet Dir is still listed: the type filter applies to files only, so
  // folders can be entered under any choice.
  EXPECT_EQ(ListLines(beyond), (L{columns, "Dir *"}));
}

TEST_F(SiteBrowseDialog, BrowseSiteShowsTheFolderButATrashedOneGivesMessage1040AndNoDialog) {
  const std::string root = emulator_->RootFolderId(kUser);
  const std::string work = emulator_->AddFolder(kUser, root, "Work");
  emulator_->AddFile(kUser, work, "plan.pdf", "application/pdf", "x");
  nf::emu::FileOptions trashed;
  trashed.trashed = true;
  const std::string old = emulator_->AddFolder(kUser, root, "Old", trashed);
  const std::u16string token = Utf8ToUtf16(emulator_->IssueTokens(kUser, ClientId()).refreshToken);

  std::string shown;
  // BrowseSite() builds and runs the dialog itself, so the steps have to be queued before the
  // call.
  user().Snapshot(kBrowseDialogId, &shown);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  // The second argument is a folder link and a refresh token joined by one space. The call returns
  // true although the user cancelled, so the result tells that the dialog was shown, not that
  // something was picked.
  EXPECT_TRUE(BrowseSite(Utf8ToUtf16(kUser), DriveFilesPrefix() + Utf8ToUtf16(work) + u" " + token, false, false, true, 1));
  // No parent row leads the list: a folder opened directly by its link has nothing above it to go
  // back to.
  EXPECT_EQ(ListLines(shown), (std::vector<std::string>{R"(columns: "Name" ^ | "Date modified" | "Size")",
                                                        "plan.pdf | 1 KB *"}));

  // This answer is meant for the second call. The count of one below proves that the first call
  // showed no message.
  user().AnswerMessageBox(IDOK);
  EXPECT_FALSE(BrowseSite(Utf8ToUtf16(kUser), DriveFilesPrefix() + Utf8ToUtf16(old) + u" " + token, false, false, true, 1));
  ASSERT_EQ(nf::test::MessageBoxCount(host()), 1u);
  EXPECT_EQ(nf::test::MessageBoxText(host(), 0), "This folder has been deleted.");
  // No steps for a dialog are left in the script by now. Had the trashed folder opened one, it
  // would have been closed unattended and recorded here.
  EXPECT_TRUE(nf::UnattendedCloses().empty());
}

TEST_F(SiteBrowseDialog, MoveControlUpKeepsTheSizeAndIgnoresAMissingControl) {
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  CRect before, after;
  // The controls exist only while the dialog runs, so moving and measuring both happen within one
  // step.
  user().Do(kBrowseDialogId, [&](HWND) {
    CWnd* ok = dialog.GetDlgItem(IDOK);
    ok->GetWindowRect(&before);
    // GetWindowRect() gives screen coordinates. Both rectangles are turned into the dialog's own,
    // so a difference of 17 in `top` can only come from the move.
    dialog.ScreenToClient(&before);
    MoveControlUp(dialog, IDOK, 17);
    // No control has the id 4242, and the call must simply return. Measuring after both calls also
    // shows that it did not move the OK button a second time.
    MoveControlUp(dialog, 4242, 17);
    ok->GetWindowRect(&after);
    dialog.ScreenToClient(&after);
  });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  EXPECT_EQ(after.top, before.top - 17);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.Width(), before.Width());
  EXPECT_EQ(after.Height(), before.Height());
}

// Records what the dialog hands its mode's strategy.
class RecordingStrategy : public CBrowseGoogleSiteStrategy {
 public:
  using CBrowseGoogleSiteStrategy::CBrowseGoogleSiteStrategy;
  void OnConfirm() override {
    events.push_back("confirm");
    // "confirm" is recorded before the rows are opened. OpenSelectedRows() calls back into
    // OnItemChosen() for files, so their "chosen" entries follow it.
    if (openSelected) m_dialog.OpenSelectedRows();
  }
  void OnItemSelected(const CDriveItem& item) override { events.push_back("selected " + nf::Utf16ToUtf8(item.m_title)); }
  bool openSelected = false;
  void OnItemChosen(const CDriveItem& item, std::u16string folderTitle, std::u16string, int) override {
    events.push_back("chosen " + nf::Utf16ToUtf8(item.m_title) + " in " + nf::Utf16ToUtf8(folderTitle));
  }
  std::vector<std::string> events;
};

// The two events for a.pdf are the click and the opening. bundle.zip gives neither, only the
// message, so OnItemSelected() is not called for a file the host cannot open.
TEST_F(SiteBrowseDialog, AFileRowGoesToTheStrategyAndAFileTheHostCannotOpenIsTold) {
  const std::string root = emulator_->RootFolderId(kUser);
  emulator_->AddFile(kUser, root, "a.pdf", "application/pdf", "x");
  emulator_->AddFile(kUser, root, "bundle.zip", "application/zip", "x");
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  auto strategy = std::make_shared<RecordingStrategy>(dialog);
  // The strategy is replaced before DoModal(), so every step meets the recorder. The test keeps
  // its own shared pointer to read the events afterwards.
  dialog.m_strategy = strategy;
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"a.pdf");
  // The answer is queued ahead of the double click that raises the message box, since that step
  // does not finish until the box is closed.
  user().AnswerMessageBox(IDOK);
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"bundle.zip");
  // Enter in the list and the OK button both end in OnConfirm(), which gives the two "confirm"
  // entries. With openSelected left false, neither opens a row.
  user().PressKey(kBrowseDialogId, kBrowseFileListId, VK_RETURN);
  user().ClickButton(kBrowseDialogId, IDOK);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  // A double click clicks first.
  EXPECT_EQ(strategy->events,
            (std::vector<std::string>{"selected a.pdf", "chosen a.pdf in My Drive", "confirm", "confirm"}));
  ASSERT_EQ(nf::test::MessageBoxCount(host()), 1u);
  EXPECT_EQ(nf::test::MessageBoxText(host(), 0), "This file could not be opened as it is not a pdf file.");
}

TEST_F(SiteBrowseDialog, SelectedRowsOpenAsTheirKindsAllow) {
  const std::string root = emulator_->RootFolderId(kUser);
  emulator_->AddFolder(kUser, root, "D1");
  emulator_->AddFolder(kUser, root, "D2");
  emulator_->AddFile(kUser, root, "a.pdf", "application/pdf", "x");
  emulator_->AddFile(kUser, root, "b.pdf", "application/pdf", "x");
  CNimbusfolioSiteBrowseDlg dialog(AccountRootLink(), Utf8ToUtf16(kUser), false, nullptr, false, true, 1);
  auto strategy = std::make_shared<RecordingStrategy>(dialog);
  strategy->openSelected = true;
  dialog.m_strategy = strategy;
  ASSERT_TRUE(ListFolder(dialog.m_state, AccountRootLink(), u"My Drive", false));
  user().ClickRow(kBrowseDialogId, kBrowseFileListId, u"a.pdf");
  // Two files: OK opens both, in list order, which gives "confirm" followed by two "chosen"
  // entries.
  user().SelectRows(kBrowseDialogId, kBrowseFileListId, {u"a.pdf", u"b.pdf"});
  user().ClickButton(kBrowseDialogId, IDOK);
  // A folder together with a file: OK records "confirm" and nothing else. No file is chosen and D1
  // is not entered, as D2 can still be selected in the next step.
  user().SelectRows(kBrowseDialogId, kBrowseFileListId, {u"D1", u"a.pdf"});
  user().ClickButton(kBrowseDialogId, IDOK);
  // D2 is named first on purpose. The folder entered is still D1, because the rows are taken in
  // list order and not in the order they were selected.
  user().SelectRows(kBrowseDialogId, kBrowseFileListId, {u"D2", u"D1"});
  user().ClickButton(kBrowseDialogId, IDOK);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog.DoModal();
  // Selecting clicks each row; a click on an openable file tells the strategy.
  EXPECT_EQ(strategy->events,
            (std::vector<std::string>{"selected a.pdf", "selected a.pdf", "selected b.pdf", "confirm",
                                      "chosen a.pdf in My Drive", "chosen b.pdf in My Drive", "selected a.pdf",
                                      "confirm", "confirm"}));
  // Two folders: only the first from the top was entered.
  EXPECT_EQ(dialog.m_state.m_folderTitle, u"D1");
}

}  // namespace
