// The browse dialog in Open mode against the emulator, driven as a person would: its layout, its file
// types, and the chosen files going through the open-document command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "platform/base/utf.h"
#include "res/dialogs.h"
#include "tests/support/in_process/browse_strategy_fixture.h"
#include "tests/support/message_boxes.h"
#include "ui/browse/browse_texts.h"
#include "ui/browse/site_browse_dialog.h"
#include "ui/documents/drive_doc_record.h"

namespace {

using nf::Utf16ToUtf8;
using nf::Utf8ToUtf16;
using nf::test::ComboEntry;

// Plays a person using the browse dialog and checks what is shown and what gets opened. A test
// builds the dialog with MakeDialog, lays down the user's steps through user(), and only then
// calls DoModal, during which those steps run; values are copied out to local variables while the
// window exists. Accepted files go on to the open-document command, so results are read from the
// host's documents, g_openDriveDocs and the emulator's log. In caller mode the file types come
// from the g_callerFileType globals, which must be set before the dialog is made.
class OpenStrategy : public nf::test::BrowseStrategyTest {
 protected:
  void TearDown() override {
    // An EXPECT and not an ASSERT: a failing ASSERT would return at once and skip the base class's
    // teardown.
    EXPECT_TRUE(nf::UnattendedCloses().empty()) << "a window nobody answered";
    BrowseStrategyTest::TearDown();
  }
  std::vector<nf::host::OpenDocument> Documents() { return host().documents().OpenDocuments(); }
};

// Labels in display order with their type codes. In this full list the code equals the position,
// but the two part ways as soon as a format is missing.
const std::vector<ComboEntry> kAllTypes = {
    {"All Files", 0},
    {"Documents (*.docx;*.doc)", 1},
    {"Text Files (*.txt)", 2},
    {"Rich Text (*.rtf)", 3},
    {"Spreadsheets (*.xlsx;*.xls)", 4},
    {"Presentations (*.pptx;*.ppt)", 5},
    {"Images (*.png;*.jpg)", 6},
    {"Web Pages (*.html;*.htm)", 7},
    {"XML Paper (*.xps)", 8},
    {"PostScript (*.ps)", 9},
    {"PDF Files (*.pdf)", 10},
    {"Protected PDF Files (*.ppdf)", 11},
    {"Drawings (*.vsdx)", 12},
    {"Markdown (*.md)", 13},
    {"Google Docs (*.gdoc)", 14},
    {"Google Sheets (*.gsheet)", 15},
    {"Google Slides (*.gslides)", 16},
};

TEST_F(OpenStrategy, TheFileTypesAreAllFilesTheHostFormatsAndTheGoogleTypesEachWithItsCode) {
  struct Case {
    const char* name;
    // Host format numbers, not the type codes of the table above: {1, 128} takes away the entries
    // with codes 1 and 4.
    std::vector<int32_t> missing;
    bool rightToLeft;
    std::vector<ComboEntry> expected;
  };
  std::vector<ComboEntry> withoutWord;
  for (const ComboEntry& entry : kAllTypes) {
    // Drops codes 1 and 4 as well as the Google types from 14 up, leaving 12 of the 17 entries.
    // The survivors keep their codes, so code 5 now follows code 3.
    if (entry.second != 1 && entry.second != 4 && entry.second < 14) withoutWord.push_back(entry);
  }
  std::vector<ComboEntry> wrapped;
  for (const ComboEntry& entry : kAllTypes) {
    // "All Files" is expected unwrapped; only the labels with a pattern in them are wrapped for
    // right-to-left display.
    wrapped.emplace_back(entry.second == 0 ? entry.first : Utf16ToUtf8(WrapLeftToRight(Utf8ToUtf16(entry.first))),
                         entry.second);
  }
  const Case cases[] = {
      {"every format", {}, false, kAllTypes},
      // No label reads ".doc": no Google types; the formats after a missing one keep their codes.
      {"no document format", {1, 128}, false, withoutWord},
      {"right to left", {}, true, wrapped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both options are written in each case, so no case inherits a setting from the one before it.
    host().options().formatsWithoutFilter = c.missing;
    host().options().rightToLeft = c.rightToLeft;
    auto dialog = MakeDialog(false);
    std::vector<ComboEntry> entries;
    // GetCurSel returns -1 for no selection, so a -2 that survives shows that the step never ran.
    int selected = -2;
    user().Do(kBrowseDialogId, [&](HWND) {
      entries = ComboEntries(*dialog);
      selected = dialog->m_fileTypeCombo.GetCurSel();
    });
    user().ClickButton(kBrowseDialogId, IDCANCEL);
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_EQ(entries, c.expected);
    EXPECT_EQ(selected, 0);
  }
}

// The code must belong to the entry and not to its position. The .ps file is there as the
// neighbour, since PostScript has code 9 and PDF code 10, and a shift by one place would select
// it.
TEST_F(OpenStrategy, APdfEntryStillListsPdfFilesWhenAnEarlierFormatIsMissing) {
  emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "a.pdf", "application/pdf", "%PDF-1.4 a");
  emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "b.ps", "application/postscript", "%!PS");
  host().options().formatsWithoutFilter = {1};
  auto dialog = MakeDialog(false);
  int32_t code = -1;
  int rows = 0;
  user().ChooseComboEntry(kBrowseDialogId, kBrowseFileTypeComboId, u"PDF Files (*.pdf)");
  user().Do(kBrowseDialogId, [&](HWND) {
    code = dialog->m_fileTypeCode;
    rows = dialog->m_fileList.GetItemCount();
  });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog->DoModal();
  // The row count alone would not be enough, because a PostScript filter would list one file too;
  // the code shows which filter is active.
  EXPECT_EQ(code, 10);
  EXPECT_EQ(rows, 1);
}

// Measures the same controls in Open and Save As and compares them. GetWindowRect gives screen
// coordinates, so comparing tops across the two dialogs relies on both windows opening at the same
// height on the screen.
TEST_F(OpenStrategy, TheLayoutHasNoNameRowAndTheWindowIsOneRowShorter) {
  auto open = MakeDialog(false);
  CRect typeLabel, nameLabel, ok, window;
  std::u16string title;
  // Starts as true so that the test fails if the step that reads it never runs.
  bool nameShown = true;
  user().Do(kBrowseDialogId, [&](HWND) {
    open->GetDlgItem(kBrowseFileTypeLabelId)->GetWindowRect(&typeLabel);
    open->GetDlgItem(kBrowseFileNameLabelId)->GetWindowRect(&nameLabel);
    open->GetDlgItem(IDOK)->GetWindowRect(&ok);
    open->GetWindowRect(&window);
    open->GetWindowText(title);
    nameShown = open->GetDlgItem(kBrowseFileNameEditId)->IsWindowVisible() != FALSE;
  });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)open->DoModal();

  auto saveAs = MakeDialog(true);
  CRect saveTypeLabel, saveOk, saveWindow;
  user().Do(kBrowseDialogId, [&](HWND) {
    saveAs->GetDlgItem(kBrowseFileTypeLabelId)->GetWindowRect(&saveTypeLabel);
    saveAs->GetDlgItem(IDOK)->GetWindowRect(&saveOk);
    saveAs->GetWindowRect(&saveWindow);
  });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)saveAs->DoModal();

  EXPECT_EQ(title, u"Open");
  EXPECT_FALSE(nameShown);
  // The type row has moved up into the place of the hidden name row.
  EXPECT_EQ(typeLabel.top, nameLabel.top);
  // The height of one row is taken from the dialogs themselves, not fixed in the test. If the type
  // label were at 300 in Save As and at 276 in Open, the row would be 24, and the OK button and
  // the window height would have to differ by 24 too.
  const int row = saveTypeLabel.top - typeLabel.top;
  EXPECT_GT(row, 0);
  EXPECT_EQ(saveOk.top - ok.top, row);
  EXPECT_EQ(window.Width(), saveWindow.Width());
  EXPECT_EQ(saveWindow.Height() - window.Height(), row);
}

TEST_F(OpenStrategy, AChosenFileIsDownloadedFromTheApiByItsIdAndOpenedAndTracked) {
  const std::string pdf = AddPdf(kUser, "a.pdf");
  const std::string doc = AddGoogleFile(kUser, "Notes", "application/vnd.google-apps.document");
  // The listing names another host; the token never goes there.
  ASSERT_TRUE(emulator_->SetSelfLink(pdf, "https://elsewhere.example/drive/v2/files/" + pdf));
  for (const char* row : {"a.pdf", "Notes.gdoc"}) {
    SCOPED_TRACE(row);
    auto dialog = MakeDialog(false);
    user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, Utf8ToUtf16(row));
    EXPECT_EQ(dialog->DoModal(), IDOK);
  }
  // Requests must be built from the file's id: following the self link set above would show up
  // here as another host.
  for (const auto& request : emulator_->RequestLog()) EXPECT_EQ(request.host, "www.googleapis.com");
  EXPECT_EQ(Requests("GET", "/drive/v2/files/" + doc + "/export"), 1);
  ASSERT_EQ(Documents().size(), 2u);
  EXPECT_EQ(Documents()[0].path, AccountFolder(kUser) + u"/a.pdf");
  // The row reads "Notes.gdoc", but the document is exported, and the local copy is named as a
  // PDF.
  EXPECT_EQ(Documents()[1].path, AccountFolder(kUser) + u"/Notes.pdf");
  EXPECT_EQ(ContentRequests(pdf), 1);
  ASSERT_EQ(g_openDriveDocs.size(), 1u);  // the PDF; the export is taken in as a new document
  EXPECT_EQ(g_openDriveDocs.front()->m_item->m_id, Utf8ToUtf16(pdf));
}

// A single press of OK must run the open command once for each selected row. The counts show one
// download, one document and one record per file; the order of the downloads is not checked.
TEST_F(OpenStrategy, SeveralSelectedFilesAreDownloadedOneByOne) {
  const std::string a = AddPdf(kUser, "a.pdf", "%PDF-1.4 a");
  const std::string b = AddPdf(kUser, "b.pdf", "%PDF-1.4 b");
  auto dialog = MakeDialog(false);
  user().SelectRows(kBrowseDialogId, kBrowseFileListId, {u"a.pdf", u"b.pdf"});
  user().ClickButton(kBrowseDialogId, IDOK);
  EXPECT_EQ(dialog->DoModal(), IDOK);
  EXPECT_EQ(ContentRequests(a), 1);
  EXPECT_EQ(ContentRequests(b), 1);
  EXPECT_EQ(Documents().size(), 2u);
  EXPECT_EQ(g_openDriveDocs.size(), 2u);
}

TEST_F(OpenStrategy, AnOpenRecordIsNotDownloadedAgainAndInCallerModeItsPathIsHandedBack) {
  const std::string id = AddPdf(kUser, "a.pdf");
  {
    auto dialog = MakeDialog(false);
    user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"a.pdf");
    ASSERT_EQ(dialog->DoModal(), IDOK);
  }
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  // Copied now, as the path that caller mode must hand back later.
  const std::u16string opened = g_openDriveDocs.front()->m_localPath;
  // The file is already open in both passes. Open mode has nothing left to fetch or add, while
  // caller mode must still give its caller a path, the one of the copy already on disk.
  for (bool callerMode : {false, true}) {
    SCOPED_TRACE(callerMode ? "caller mode" : "open");
    if (callerMode) {
      // A caller picking PDF files: the dialog lists only those.
      g_callerFileTypeLabels = {u"PDF (*.pdf)"};
      g_callerFileTypes = {{u"PDF (*.pdf)", u"*.pdf"}};
      g_callerFileTypeIndex = 0;
    }
    auto dialog = MakeDialog(false, callerMode);
    user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"a.pdf");
    EXPECT_EQ(dialog->DoModal(), IDOK);
  }
  // Still 1 after three dialogs: only the first one downloaded the file.
  EXPECT_EQ(ContentRequests(id), 1);
  EXPECT_EQ(Documents().size(), 1u);
  // One entry after two passes, so the pass in open mode produced nothing for a caller.
  EXPECT_EQ(GetPlugInState().m_producedFiles, (std::list<std::u16string>{opened}));
}

TEST_F(OpenStrategy, AnOpenRecordWhoseIdDiffersOnlyInCaseIsAnotherFile) {
  const std::string id = AddPdf(kUser, "a.pdf");
  CDriveItem other = ReadItem(id);
  // Swaps the case of ASCII letters, whose two forms lie 32 apart: 'a' (97) becomes 'A' (65) and
  // the reverse. Digits and signs stay as they are.
  for (char16_t& c : other.m_id) c = (c >= u'a' && c <= u'z') ? c - 32 : (c >= u'A' && c <= u'Z') ? c + 32 : c;
  // An id without letters would come out unchanged, and the test would then prove nothing.
  ASSERT_NE(other.m_id, Utf8ToUtf16(id));
  // A record planted by hand, with no document behind it. If ids were compared without regard to
  // case, it would pass for the chosen file and the download would be skipped.
  g_openDriveDocs.push_back(std::make_unique<CDriveDocRecord>(nullptr, MakePartialItemCopy(other), u"/elsewhere.pdf"));
  auto dialog = MakeDialog(false);
  user().DoubleClickRow(kBrowseDialogId, kBrowseFileListId, u"a.pdf");
  EXPECT_EQ(dialog->DoModal(), IDOK);
  EXPECT_EQ(ContentRequests(id), 1);
  EXPECT_EQ(Documents().size(), 1u);
}

TEST_F(OpenStrategy, InCallerModeTheTypesAreTheCallersAndAnIndexOutOfRangeSelectsNone) {
  g_callerFileTypeLabels = {u"Word (*.docx)", u"Text (*.txt)"};
  g_callerFileTypes = {{u"Word (*.docx)", u"*.docx"}, {u"Text (*.txt)", u"*.txt"}};
  // With two types, 1 is the last valid index, 2 is just past the end and -1 lies before the
  // start.
  for (int32_t index : {1, 2, -1}) {
    SCOPED_TRACE(index);
    g_callerFileTypeIndex = index;
    auto dialog = MakeDialog(false, true);
    std::vector<ComboEntry> entries;
    int selected = -2;
    user().Do(kBrowseDialogId, [&](HWND) {
      entries = ComboEntries(*dialog);
      selected = dialog->m_fileTypeCombo.GetCurSel();
    });
    user().ClickButton(kBrowseDialogId, IDCANCEL);
    (void)dialog->DoModal();
    // The caller's types both carry code 0, so here the code does not tell one entry from another.
    EXPECT_EQ(entries, (std::vector<ComboEntry>{{"Word (*.docx)", 0}, {"Text (*.txt)", 0}}));
    // An index out of range leaves the combo without a selection (-1) instead of falling back on
    // the first entry.
    EXPECT_EQ(selected, index == 1 ? 1 : -1);
  }
}

}  // namespace
