// The entries of "Nimbusfolio Extension HFT" called as another component calls them, through the table
// the module published, with the emulator behind: the picker browses the oldest stored account, hands
// back the chosen files and the account, and leaves the caller's handles alone when nothing was chosen;
// the save picker keeps its state for the call only; handed-out files are finished by their path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "host/extension_table_caller.h"
#include "platform/base/utf.h"
#include "platform/classlib/afxwin.h"
#include "platform/win32/ui_driver.h"
#include "res/dialogs.h"
#include "tests/support/in_process/drive_document_fixture.h"
#include "ui/browse/site_browse_dialog.h"

namespace {

namespace fs = std::filesystem;
using nf::Utf8ToUtf16;
using nf::host::CallerFilters;
using nf::host::ExtensionTableCaller;
using Labels = std::vector<std::u16string>;

// Each filter is a label and its pattern. The filter index passed along with a list counts from 1,
// so an index of 1 chooses this only entry.
const CallerFilters kPdfOnly = {{u"PDF Files (*.pdf)", u"*.pdf"}};

// What the browse dialog showed while it ran.
struct Shown {
  // The values are copied while the dialog is open, because the caller types are emptied again
  // once a call has produced its files. If the look never happens, the account stays empty and the
  // tests that compare it fail.
  std::u16string account;
  bool saveAs = false;
  bool callerMode = false;
  bool multiSelect = false;
  int handOutMode = 0;
  Labels callerTypes;
  int32_t callerTypeIndex = 0;
  std::u16string callerFilePath;
  unsigned char shellOpenAllowed = 0;
};

class PublishedEntries : public nf::test::DriveDocumentTest {
 protected:
  void SetUp() override {
    DriveDocumentTest::SetUp();
    // Bob is stored before Ann: the least recently used account.
    GetSiteRegistry().m_serviceName = SettingsKeyLayout::kGoogleService;
    // Removing this account and storing it again after the other one fixes the order of use:
    // kOther becomes the oldest, the one the picker is expected to browse.
    GetSiteRegistry().RemoveSite(Utf8ToUtf16(kUser));
    StoreAccount(kOther);
    StoreAccount(kUser);
    // The tests that expect no unattended window start from an empty list, whatever was recorded
    // before.
    nf::ClearUnattendedCloses();
  }
  nf::host::UiDriver& user() { return host().driver(); }
  ExtensionTableCaller caller() { return ExtensionTableCaller(host()); }
  CPlugInState& state() { return GetPlugInState(); }
  // The user's first look at the dialog: what it was opened with, and the caller types it reads.
  void Look(Shown& shown) {
    // Only queues the look; it runs inside the next picker call. It must be queued before the
    // action that closes the dialog, and the Shown passed in must outlive that call because it is
    // captured by reference.
    user().Do(kBrowseDialogId, [&shown](HWND window) {
      // Looks the window up among those already tied to an object, then checks its type. Any other
      // window under this id leaves the defaults in place.
      auto* dialog = dynamic_cast<CNimbusfolioSiteBrowseDlg*>(CWnd::FromHandlePermanent(window));
      if (!dialog) return;
      shown.account = dialog->m_state.m_account;
      shown.saveAs = dialog->m_saveAs;
      shown.callerMode = dialog->m_callerMode;
      shown.multiSelect = dialog->m_multiSelect;
      shown.handOutMode = dialog->m_handOutMode;
      shown.callerTypes = g_callerFileTypeLabels;
      shown.callerTypeIndex = g_callerFileTypeIndex;
      shown.callerFilePath = GetPlugInState().m_callerFilePath;
      shown.shellOpenAllowed = GetPlugInState().m_shellOpenAllowed;
    });
  }
  // The title is part of the contents, so files added by one test differ from each other.
  std::string AddBobsPdf(const std::string& title) { return AddPdf(kOther, title, "%PDF-1.4 " + title); }
  std::u16string Downloaded(const std::string& title) const { return AccountFolder(kOther) + u"/" + Utf8ToUtf16(title); }
  // Expects the count of live wide strings taken just before the picker call. An equal count
  // afterwards means that the strings made for the call were given back, and the misuse count
  // covers handles used wrongly meanwhile.
  void ExpectNoHandleLeftOrMisused(size_t wideBefore) {
    EXPECT_EQ(host().strings().LiveWideCount(), wideBefore);
    EXPECT_EQ(host().strings().Misuses(), 0);
  }
};

TEST_F(PublishedEntries, ThreeChosenFilesAreAppendedToThePathsAndTheAccountIsSet) {
  AddBobsPdf("p1.pdf");
  AddBobsPdf("p2.pdf");
  AddBobsPdf("p3.pdf");
  Shown shown;
  Look(shown);
  user().SelectRows(kBrowseDialogId, kBrowseFileListId, {u"p1.pdf", u"p2.pdf", u"p3.pdf"});
  user().ClickButton(kBrowseDialogId, IDOK);
  const size_t wide = host().strings().LiveWideCount();

  // Mode 1 with multiple selection, the first filter, and an output record that already holds a
  // path text and an account, so that appending can be told from replacing.
  const auto picked = caller().PickFiles(1, 1, kPdfOnly, 1, true, u"held:", u"someone");
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->result, 1);
  // The paths are appended to what the caller held: "held:" is followed directly by the first
  // path, and "|" stands only between files. The account, by contrast, is replaced.
  EXPECT_EQ(picked->paths, u"held:" + Downloaded("p1.pdf") + u"|" + Downloaded("p2.pdf") + u"|" + Downloaded("p3.pdf"));
  EXPECT_EQ(picked->account, Utf8ToUtf16(kOther));
  for (const char* name : {"p1.pdf", "p2.pdf", "p3.pdf"}) EXPECT_TRUE(fs::exists(nf::Utf16ToUtf8(Downloaded(name))));
  EXPECT_EQ(shown.account, Utf8ToUtf16(kOther)) << "the oldest account";
  EXPECT_FALSE(shown.saveAs);
  EXPECT_TRUE(shown.callerMode);
  EXPECT_TRUE(shown.multiSelect);
  EXPECT_EQ(shown.handOutMode, 1);
  // Emptied again after files were produced.
  EXPECT_TRUE(g_callerFileTypeLabels.empty());
  EXPECT_TRUE(g_callerFileTypes.empty());
  EXPECT_EQ(g_callerFileTypeIndex, 0);
  ExpectNoHandleLeftOrMisused(wide);
}

TEST_F(PublishedEntries, ACancelledPickerLeavesTheHandlesUntouched) {
  AddBobsPdf("p1.pdf");
  Shown shown;
  Look(shown);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  const size_t wide = host().strings().LiveWideCount();
  // The second argument is 0 here, so the dialog must not allow a multiple selection. The preset
  // texts show whether a cancelled call writes to the output at all.
  const auto picked = caller().PickFiles(1, 0, kPdfOnly, 1, true, u"held", u"someone");
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->result, 0);
  EXPECT_EQ(picked->paths, u"held");
  EXPECT_EQ(picked->account, u"someone");
  EXPECT_FALSE(shown.multiSelect);
  EXPECT_TRUE(state().m_producedFiles.empty());
  ExpectNoHandleLeftOrMisused(wide);
}

TEST_F(PublishedEntries, ANullOutputRecordStillProducesTheFiles) {
  AddBobsPdf("p1.pdf");
  // The double click on the row both chooses the file and closes the dialog, so no click on OK is
  // queued.
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"p1.pdf");
  // The false asks for a call without an output record. With no paths to read back, the files are
  // checked through the plug-in's own list of produced files.
  const auto picked = caller().PickFiles(1, 0, kPdfOnly, 1, false);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->result, 1);
  EXPECT_EQ(state().m_producedFiles, std::list<std::u16string>{Downloaded("p1.pdf")});
  EXPECT_EQ(host().strings().Misuses(), 0);
}

TEST_F(PublishedEntries, ModeZeroDropsTheEightLabelsAndEveryModeOffersTheGoogleTypes) {
  // Filter 3 is the Word entry, at zero-based position 2. Mode 0 drops PNG and HTML, so Word moves
  // up to position 1; modes 1 and 3 keep the four labels and the index stays 2. The three Google
  // types come after the caller's own and shift nothing.
  const CallerFilters filters = {{u"PDF Files (*.pdf)", u"*.pdf"},
                                 {u"PNG (*.png)", u"*.png"},
                                 {u"Word Document (*.docx)", u"*.docx"},
                                 {u"HTML (*.htm;*.html)", u"*.htm;*.html"}};
  struct Case {
    int32_t mode;
    Labels labels;
    int32_t index;
  };
  const Labels google = {u"Google Docs (*.gdoc)", u"Google Sheets (*.gsheet)", u"Google Slides (*.gslides)"};
  const Case cases[] = {
      {0, {u"PDF Files (*.pdf)", u"Word Document (*.docx)", google[0], google[1], google[2]}, 1},
      {1, {u"PDF Files (*.pdf)", u"PNG (*.png)", u"Word Document (*.docx)", u"HTML (*.htm;*.html)", google[0],
           google[1], google[2]},
       2},
      {3, {u"PDF Files (*.pdf)", u"PNG (*.png)", u"Word Document (*.docx)", u"HTML (*.htm;*.html)", google[0],
           google[1], google[2]},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Shown shown;
    Look(shown);
    user().ClickButton(kBrowseDialogId, IDCANCEL);
    const auto picked = caller().PickFiles(c.mode, 1, filters, 3);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->result, 0);
    EXPECT_EQ(shown.callerTypes, c.labels);
    EXPECT_EQ(shown.callerTypeIndex, c.index);
    EXPECT_EQ(shown.handOutMode, c.mode) << "passed to the dialog unchanged";
  }
}

TEST_F(PublishedEntries, APickerCalledInsideAPickerIsRefusedAndShowsNothing) {
  AddBobsPdf("p1.pdf");
  std::optional<nf::host::PickedFiles> nestedPick;
  std::optional<int32_t> nestedSave;
  uint64_t requestsAround[2] = {0, 0};
  // The nested save gets a file that really exists, so its result of 0 comes from the refusal and
  // not from a missing file.
  const std::u16string callerFile = Utf8ToUtf16(profile().scratch.Sub("caller.pdf"));
  std::ofstream(profile().scratch.Sub("caller.pdf")) << "%PDF-1.4 the caller's";
  // Runs while the outer dialog is open, which makes both calls nested. It is queued ahead of the
  // double click, since that click ends the outer dialog.
  user().Do(kBrowseDialogId, [&](HWND) {
    // The counts are taken right around the nested calls, so requests made by the outer picker
    // before or after them do not disturb the comparison.
    requestsAround[0] = emulator_->RequestCount();
    nestedPick = caller().PickFiles(1, 1, kPdfOnly, 1, true, u"nested", u"");
    nestedSave = caller().SaveFile(callerFile, 3, kPdfOnly, 1, 1);
    requestsAround[1] = emulator_->RequestCount();
  });
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"p1.pdf");
  const auto picked = caller().PickFiles(1, 1, kPdfOnly, 1);
  ASSERT_TRUE(nestedPick && nestedSave);
  EXPECT_EQ(nestedPick->result, 0);
  EXPECT_EQ(nestedPick->paths, u"nested");
  EXPECT_EQ(*nestedSave, 0);
  EXPECT_EQ(requestsAround[1], requestsAround[0]);
  EXPECT_TRUE(nf::UnattendedCloses().empty()) << "no second dialog was shown";
  // The outer call went on with its own state.
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->result, 1);
  // The outer call passed no preset text, so its result is the bare path. Any trace of "nested"
  // here would mean that the refused call had written into the outer call's output.
  EXPECT_EQ(picked->paths, Downloaded("p1.pdf"));
  // And the next call is served.
  Shown shown;
  Look(shown);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  // A cancelled call and a refused one both return 0. Only the account seen in the dialog, checked
  // next, proves that this call was let in after the outer one had finished.
  EXPECT_EQ(caller().PickFiles(1, 1, kPdfOnly, 1)->result, 0);
  EXPECT_EQ(shown.account, Utf8ToUtf16(kOther));
}

TEST_F(PublishedEntries, WithoutAStoredAccountThePickerBrowsesNothing) {
  GetSiteRegistry().RemoveSite(Utf8ToUtf16(kUser));
  GetSiteRegistry().RemoveSite(Utf8ToUtf16(kOther));
  // Cleared after the accounts are gone, so the count of 0 belongs to the picker alone. No dialog
  // action is queued, as no dialog should open.
  emulator_->ClearRequestLog();
  const auto picked = caller().PickFiles(1, 1, kPdfOnly, 1, true, u"held", u"");
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->result, 0);
  EXPECT_EQ(picked->paths, u"held");
  EXPECT_EQ(emulator_->RequestCount(), 0u);
  EXPECT_EQ(caller().SaveFile(Utf8ToUtf16(profile().scratch.Sub("x.pdf")), 3, kPdfOnly, 1, 0), 0);
  EXPECT_EQ(emulator_->RequestCount(), 0u);
}

TEST_F(PublishedEntries, TheSavePickerKeepsItsStateForTheCallOnly) {
  const std::u16string callerFile = Utf8ToUtf16(profile().scratch.Sub("caller.docx"));
  std::ofstream(profile().scratch.Sub("caller.docx")) << "the caller's document";
  // Index 2 chooses PNG, but the save picker offers only the Word entry of these two. The chosen
  // type is gone from the list, and the index falls back to 0.
  const CallerFilters word = {{u"Word Document (*.docx;*.doc)", u"*.docx;*.doc"}, {u"PNG (*.png)", u"*.png"}};

  // Mode 3 browses the oldest account to save the caller's file; mode 3 adds no Google types.
  Shown shown;
  Look(shown);
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  // The last argument shows up as m_shellOpenAllowed while the dialog is open: 0 is passed here
  // and 0 is seen in the look.
  EXPECT_EQ(caller().SaveFile(callerFile, 3, word, 2, 0), 0);
  EXPECT_EQ(shown.account, Utf8ToUtf16(kOther));
  EXPECT_TRUE(shown.saveAs);
  EXPECT_TRUE(shown.callerMode);
  EXPECT_FALSE(shown.multiSelect);
  EXPECT_EQ(shown.handOutMode, 3);
  EXPECT_EQ(shown.callerTypes, (Labels{u"Word Document (*.docx;*.doc)"}));
  EXPECT_EQ(shown.callerTypeIndex, 0);
  EXPECT_EQ(shown.callerFilePath, callerFile);
  EXPECT_EQ(shown.shellOpenAllowed, 0);

  // Every call ends with the state reset; mode 1 uploads nothing and shows nothing.
  for (int32_t mode : {1, 3}) {
    SCOPED_TRACE(mode);
    emulator_->ClearRequestLog();
    // The result and the flag are set to the opposite of what the call must leave behind, 1
    // against 0 and 0 against 1, so a call that forgot to reset them would be noticed.
    state().m_pickerResult = 1;
    state().m_shellOpenAllowed = 0;
    // Only mode 3 opens a dialog. A click queued for mode 1 would find no window and stay in the
    // queue for the next dialog.
    if (mode == 3) user().ClickButton(kBrowseDialogId, IDCANCEL);
    EXPECT_EQ(caller().SaveFile(callerFile, mode, word, 1, 1), 0);
    EXPECT_TRUE(g_callerFileTypeLabels.empty());
    EXPECT_TRUE(g_callerFileTypes.empty());
    EXPECT_EQ(g_callerFileTypeIndex, 0);
    EXPECT_TRUE(state().m_callerFilePath.empty());
    EXPECT_EQ(state().m_pickerResult, 0);
    EXPECT_EQ(state().m_shellOpenAllowed, 1);
    if (mode == 1) {
      EXPECT_EQ(emulator_->RequestCount(), 0u);
    }
  }
  EXPECT_TRUE(nf::UnattendedCloses().empty());

  // An empty path in mode 3 ends the call at once, before any dialog.
  emulator_->ClearRequestLog();
  EXPECT_EQ(caller().SaveFile(u"", 3, word, 1, 1), 0);
  EXPECT_EQ(emulator_->RequestCount(), 0u);
  EXPECT_EQ(user().PendingDialogActions(), 0u);
}

TEST_F(PublishedEntries, AHandedOutFileIsFinishedByItsPathIgnoringCaseOnce) {
  AddBobsPdf("Tracked.pdf");
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"Tracked.pdf");
  // In mode 4 the picked file is also entered in m_handedOutFiles, the list that the finish entry
  // searches.
  const auto picked = caller().PickFiles(4, 0, kPdfOnly, 1);
  ASSERT_TRUE(picked);
  ASSERT_EQ(picked->result, 1);
  ASSERT_EQ(state().m_handedOutFiles.size(), 1u);
  const std::u16string path = picked->paths;
  std::u16string otherCase = path;
  // Raises ASCII letters only, for example 'a' at 97 to 'A' at 65, and leaves separators, digits
  // and other characters as they are.
  for (char16_t& c : otherCase) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;

  // A path that merely begins with the tracked one must not match, and a miss must leave the list
  // as it was.
  EXPECT_EQ(caller().FinishHandedOutFile(path + u"x", std::nullopt, 0), 0);
  EXPECT_EQ(state().m_handedOutFiles.size(), 1u);
  EXPECT_EQ(caller().FinishHandedOutFile(otherCase, std::nullopt, 1), 1);
  EXPECT_TRUE(state().m_handedOutFiles.empty());
  EXPECT_EQ(caller().FinishHandedOutFile(path, std::nullopt, 1), 0) << "a second call for the same path";
  // An empty slot is skipped.
  state().m_handedOutFiles.push_back(nullptr);
  // The search has to step over the null slot without reading through it. The slot itself is not
  // removed, so the size stays 1.
  EXPECT_EQ(caller().FinishHandedOutFile(path, std::nullopt, 0), 0);
  EXPECT_EQ(state().m_handedOutFiles.size(), 1u);
}

TEST_F(PublishedEntries, FinishingWithoutAPathFindsNothing) {
  ASSERT_TRUE(caller().Available());
  auto* table = host().registrations().Hft(
      host().registrations().FindPublishedHft(ExtensionTable::kName, ExtensionTable::kVersion));
  ASSERT_NE(table, nullptr);
  // The entry is taken from the published table and called directly, so that a null pointer itself
  // arrives as the path rather than an empty string.
  auto finish = reinterpret_cast<ExtensionTable::FinishHandedOutFile>(table->entries[ExtensionTable::FinishHandedOutFileEntry]);
  EXPECT_EQ(finish(nullptr, nullptr, nullptr, 1), 0);
}

TEST_F(PublishedEntries, TheDialogListsTheFilesOfTheChosenCallerType) {
  AddBobsPdf("a.pdf");
  emulator_->AddFile(kOther, emulator_->RootFolderId(kOther), "b.txt", "text/plain", "text");
  // A Google document has no extension in its title. The list shows it as "Plan.gdoc", and that is
  // how the "*.gdoc" pattern finds it.
  emulator_->AddFile(kOther, emulator_->RootFolderId(kOther), "Plan", "application/vnd.google-apps.document", "");
  emulator_->AddFolder(kOther, emulator_->RootFolderId(kOther), "Folder");
  const CallerFilters filters = {{u"PDF Files (*.pdf)", u"*.pdf"}, {u"Text (*.txt)", u"*.txt"},
                                 {u"Google Docs", u"*.gdoc"}};
  struct Case {
    int32_t filterIndex;
    Labels rows;
  };
  // Folders pass whatever the type, so the user can still move around. Index 7 lies beyond the
  // three caller filters even with the three Google types added, so it chooses no type and hides
  // the files.
  const Case cases[] = {
      {1, {u"Folder", u"a.pdf"}},
      {2, {u"Folder", u"b.txt"}},
      {3, {u"Folder", u"Plan.gdoc"}},
      {7, {u"Folder"}},  // no type chosen: no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filterIndex);
    Labels rows;
    user().Do(kBrowseDialogId, [&rows](HWND window) {
      auto* dialog = dynamic_cast<CNimbusfolioSiteBrowseDlg*>(CWnd::FromHandlePermanent(window));
      if (!dialog) return;
      for (int row = 0; row < dialog->m_fileList.GetItemCount(); ++row) {
        rows.push_back(std::u16string(dialog->m_fileList.GetItemText(row, 0)));
      }
    });
    // Queued after the look, so the rows are read before the dialog closes. A new pair of actions
    // is needed for each call.
    user().ClickButton(kBrowseDialogId, IDCANCEL);
    EXPECT_EQ(caller().PickFiles(1, 1, filters, c.filterIndex)->result, 0);
    EXPECT_EQ(rows, c.rows);
  }
}

}  // namespace
