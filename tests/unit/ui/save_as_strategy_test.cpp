// The browse dialog in Save As mode against the emulator, driven as a person would: the proposed name and
// the target types, the local file sent (a copy, the document's own file, a conversion), the file of the
// same title or a new one, and the PDF reopened from Drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/host/edp_plugin.h"
#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "core/stores/safe_file_name.h"
#include "core/stores/site_registry.h"
#include "host/services/services.h"
#include "platform/base/utf.h"
#include "res/dialogs.h"
#include "tests/support/files.h"
#include "tests/support/in_process/browse_strategy_fixture.h"
#include "tests/support/message_boxes.h"
#include "ui/browse/site_browse_dialog.h"
#include "ui/documents/drive_doc_record.h"

namespace {

namespace fs = std::filesystem;
using nf::Utf16ToUtf8;
using nf::Utf8ToUtf16;
using nf::test::ComboEntry;
using Conversion = nf::host::HostOptions::Conversion;

constexpr const char* kGoogleDocument = "application/vnd.google-apps.document";

// Each test opens a document in the host, queues what the user does, and then runs DoModal, which
// plays the queue. The result is checked in the emulator's files, in the account's local folder
// and in the host's open documents.
class SaveAsStrategy : public nf::test::BrowseStrategyTest {
 protected:
  // Makes the script of each test exact: a window without a queued answer fails the first check,
  // and an answer left over fails the second. Both look at the host, so they come before the base
  // takes it down.
  void TearDown() override {
    EXPECT_TRUE(nf::UnattendedCloses().empty()) << "a window nobody answered";
    EXPECT_EQ(user().PendingMessageBoxAnswers(), 0u) << "a message box that was expected did not come";
    BrowseStrategyTest::TearDown();
  }
  std::string Root() const { return emulator_->RootFolderId(kUser); }
  std::string LocalPath(const std::string& name) { return profile().scratch.Sub(name); }
  HostDocument OpenLocal(const std::string& name, const std::string& content) {
    // Written in binary so that the bytes on disk are exactly the content that the tests later
    // compare with the upload.
    std::ofstream(LocalPath(name), std::ios::binary) << content;
    return host().documents().Open(Utf8ToUtf16(LocalPath(name)));
  }
  std::vector<nf::host::OpenDocument> Documents() { return host().documents().OpenDocuments(); }
  // The folder's files of this title.
  std::vector<nf::emu::FileInfo> Titled(const std::string& title, const std::string& folder = "") {
    // A list, because Drive allows several files of one title in a folder. Trashed files can be
    // among them, so a test that cares looks at the trashed flag itself.
    std::vector<nf::emu::FileInfo> out;
    for (const auto& file : emulator_->Children(folder.empty() ? Root() : folder)) {
      if (file.title == title) out.push_back(file);
    }
    return out;
  }
  // The user types the name, picks the type when one is given, and saves.
  void Save(const std::u16string& name, const std::u16string& type = u"") {
    // The type is chosen first, since a change of type rewrites the extension in the name edit and
    // would alter a name already typed.
    if (!type.empty()) user().ChooseComboEntry(kBrowseDialogId, kBrowseFileTypeComboId, type);
    user().TypeText(kBrowseDialogId, kBrowseFileNameEditId, name);
    user().ClickButton(kBrowseDialogId, IDOK);
  }
  // The names in a folder, without the conversion folder (made on first use).
  std::vector<std::string> Folder(const std::u16string& path) {
    std::vector<std::string> names = nf::test::FolderEntries(Utf16ToUtf8(path));
    std::erase(names, "ECM");
    return names;
  }
  size_t RecentFolders() {
    const auto& sites = GetSiteRegistry().m_googleSites;
    // Looks the account up with find, because indexing the map would create the entry whose
    // absence is being counted as 0.
    const auto site = sites.find(Utf8ToUtf16(kUser));
    return site == sites.end() ? 0 : site->second.m_entries.size();
  }
};

TEST_F(SaveAsStrategy, TheDialogProposesTheDocumentsNameAndOffersPdfAndTheGoogleTypes) {
  (void)OpenLocal("report.pdf", "%PDF-1.4 report");
  auto dialog = MakeDialog(true);
  std::vector<ComboEntry> entries;
  std::string name, okText;
  std::u16string title;
  bool nameShown = false;
  user().Do(kBrowseDialogId, [&](HWND) {
    entries = ComboEntries(*dialog);
    name = NameEditText(*dialog);
    dialog->GetWindowText(title);
    std::u16string ok;
    dialog->GetDlgItem(IDOK)->GetWindowText(ok);
    okText = Utf16ToUtf8(ok);
    nameShown = dialog->GetDlgItem(kBrowseFileNameEditId)->IsWindowVisible() != FALSE &&
                dialog->GetDlgItem(kBrowseFileNameLabelId)->IsWindowVisible() != FALSE;
  });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  EXPECT_EQ(dialog->DoModal(), IDCANCEL);
  EXPECT_EQ(title, u"Save As");
  EXPECT_EQ(okText, "Save");
  EXPECT_TRUE(nameShown);
  EXPECT_EQ(name, "report.pdf");
  // The number beside each label is the type code the dialog works with. PDF is 10 and comes first
  // for a PDF document, so it is also the code in effect when the dialog opens.
  EXPECT_EQ(entries, (std::vector<ComboEntry>{{"PDF Files (*.pdf)", 10},
                                              {"Google Docs (*.gdoc)", 14},
                                              {"Google Sheets (*.gsheet)", 15},
                                              {"Google Slides (*.gslides)", 16}}));
  EXPECT_EQ(dialog->m_fileTypeCode, 10);
}

TEST_F(SaveAsStrategy, ADocumentOfAnotherKindIsOfferedOnlyTheGoogleTypesWithDocsInEffect) {
  (void)OpenLocal("notes.txt", "plain notes");
  auto dialog = MakeDialog(true);
  std::vector<ComboEntry> entries;
  user().Do(kBrowseDialogId, [&](HWND) { entries = ComboEntries(*dialog); });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog->DoModal();
  EXPECT_EQ(entries, (std::vector<ComboEntry>{{"Google Docs (*.gdoc)", 14},
                                              {"Google Sheets (*.gsheet)", 15},
                                              {"Google Slides (*.gslides)", 16}}));
  // Without the PDF entry the first one left is Google Docs, and its code 14 takes effect instead
  // of 10.
  EXPECT_EQ(dialog->m_fileTypeCode, 14);
}

TEST_F(SaveAsStrategy, ABlankNameKeepsTheDialogOpenAndSendsNothing) {
  (void)OpenLocal("report.pdf", "%PDF-1.4 report");
  auto dialog = MakeDialog(true);
  emulator_->ClearRequestLog();
  Save(u"   ");
  bool stillOpen = false;
  // This action comes after the click on Save, so it can run only if the dialog survived that
  // click. The Cancel after it then closes the dialog, and the result is IDCANCEL rather than
  // IDOK.
  user().Do(kBrowseDialogId, [&](HWND) { stillOpen = true; });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  EXPECT_EQ(dialog->DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Requests("", "/drive/v2/files"), 0);
  EXPECT_EQ(Requests("", "/upload"), 0);
}

TEST_F(SaveAsStrategy, EnterInTheNameEditSaves) {
  (void)OpenLocal("report.pdf", "%PDF-1.4 report");
  auto dialog = MakeDialog(true);
  user().TypeText(kBrowseDialogId, kBrowseFileNameEditId, u"entered");
  user().PressKey(kBrowseDialogId, kBrowseFileNameEditId, VK_RETURN);
  EXPECT_EQ(dialog->DoModal(), IDOK);
  // The typed name has no extension, so finding "entered.pdf" shows that the Enter key takes the
  // same route as the Save button, with the extension added.
  EXPECT_EQ(Titled("entered.pdf").size(), 1u);
}

TEST_F(SaveAsStrategy, SwitchingToDocsTakesTheExtensionOffAndBackToPdfPutsItBack) {
  (void)OpenLocal("report.pdf", "%PDF-1.4 report");
  auto dialog = MakeDialog(true);
  std::string asDocs, asPdf;
  user().ChooseComboEntry(kBrowseDialogId, kBrowseFileTypeComboId, u"Google Docs (*.gdoc)");
  // Each reading is queued between two choices, so it sees the name as that choice left it:
  // "report.pdf" becomes "report" for Docs and "report.pdf" again for PDF.
  user().Do(kBrowseDialogId, [&](HWND) { asDocs = NameEditText(*dialog); });
  user().ChooseComboEntry(kBrowseDialogId, kBrowseFileTypeComboId, u"PDF Files (*.pdf)");
  user().Do(kBrowseDialogId, [&](HWND) { asPdf = NameEditText(*dialog); });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  (void)dialog->DoModal();
  EXPECT_EQ(asDocs, "report");
  EXPECT_EQ(asPdf, "report.pdf");
}

TEST_F(SaveAsStrategy, APdfSaveGetsItsExtensionUnlessItHasOneAndIsReopenedFromDrive) {
  // The typed name is trimmed and gets ".pdf" when it has no known extension. "LOUD.PDF" counts as
  // having one whatever its case, and so does "locked.ppdf". The backslashes of the last name stay
  // in the Drive title, since they matter only for local paths.
  const struct {
    const char16_t* typed;
    const char* title;
  } cases[] = {{u"  plan  ", "plan.pdf"},
               {u"LOUD.PDF", "LOUD.PDF"},
               {u"locked.ppdf", "locked.ppdf"},
               {u"up\\..\\out.pdf", "up\\..\\out.pdf"}};
  (void)OpenLocal("report.pdf", "%PDF-1.4 report");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto dialog = MakeDialog(true);
    Save(c.typed);
    EXPECT_EQ(dialog->DoModal(), IDOK);
    const auto made = Titled(c.title);
    ASSERT_EQ(made.size(), 1u);
    // After the first round the open document is the download from the round before. Finding the
    // same bytes each time shows that nothing was lost on the way up and down.
    EXPECT_EQ(emulator_->ReadFile(made[0].id), "%PDF-1.4 report");
    // The document shown is the one downloaded from the new Drive file, tracked for saving back.
    ASSERT_EQ(Documents().size(), 1u);
    // A title reaches a local path only as a safe name.
    EXPECT_EQ(Documents()[0].path, AccountFolder(kUser) + u"/" + MakeSafeFileName(Utf8ToUtf16(c.title)));
    ASSERT_FALSE(g_openDriveDocs.empty());
    // The newest record must tie the new Drive file to the document now open, by id and by handle;
    // a later save back depends on both.
    EXPECT_EQ(g_openDriveDocs.back()->m_item->m_id, Utf8ToUtf16(made[0].id));
    EXPECT_EQ(g_openDriveDocs.back()->m_document, Documents()[0].handle);
  }
  // Only the last reopened download is in the account's folder: each copy sent went after its upload
  // (so no download needed a numbered name), and each earlier download went when the next save closed
  // its document.
  EXPECT_EQ(Folder(AccountFolder(kUser)), (std::vector<std::string>{"up_.._out.pdf"}));
  // Four saves into the same folder leave one recent entry, so a folder used again is not listed
  // twice.
  EXPECT_EQ(RecentFolders(), 1u);
  // The item is read with the token in its header, never in the address.
  for (const auto& request : emulator_->RequestLog()) {
    EXPECT_EQ(request.query.find("access_token"), std::string::npos) << request.path << "?" << request.query;
  }
}

TEST_F(SaveAsStrategy, DocsOfAChangedDocumentAsks1032AndSendsItsOwnFileAfterSavingIt) {
  HostDocument document = OpenLocal("report.pdf", "%PDF-1.4 first");
  // The change is made in the open document and leaves it marked as modified, so the save first
  // has to ask whether to write it to its own file.
  ASSERT_TRUE(host().documents().Modify(document, "%PDF-1.4 changed"));
  {
    auto dialog = MakeDialog(true);
    user().AnswerMessageBox(IDNO);
    emulator_->ClearRequestLog();
    Save(u"report", u"Google Docs (*.gdoc)");
    // IDOK says only that the dialog was closed by Save. It is returned although the user refused,
    // so what really happened has to be read from the requests and the document's state.
    EXPECT_EQ(dialog->DoModal(), IDOK);
    EXPECT_EQ(Requests("POST", "/drive/v2/files"), 0);
    EXPECT_TRUE(Documents()[0].modified);
  }
  auto dialog = MakeDialog(true);
  user().AnswerMessageBox(IDYES);
  Save(u"report", u"Google Docs (*.gdoc)");
  EXPECT_EQ(dialog->DoModal(), IDOK);
  ASSERT_EQ(nf::test::MessageBoxCount(host()), 2u);
  // A search backwards that starts at position 0 can match only at the start, so this checks how
  // the message begins without fixing the rest of its text.
  EXPECT_EQ(nf::test::MessageBoxText(host(), 1).rfind("The PDF document must be saved before operation.", 0), 0u);
  const auto made = Titled("report");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].mimeType, kGoogleDocument);
  // The upload carries the changed bytes, not "first", which proves that the document was saved
  // before its file was sent.
  EXPECT_EQ(emulator_->ReadFile(made[0].id), "%PDF-1.4 changed");
  // The document stays open in place, saved, and its own file stays.
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Documents()[0].path, Utf8ToUtf16(LocalPath("report.pdf")));
  EXPECT_FALSE(Documents()[0].modified);
  EXPECT_EQ(nf::test::ReadWholeFile(LocalPath("report.pdf")), "%PDF-1.4 changed");
  // Unlike a PDF save, a save to Google Docs does not swap the open document for a download, so no
  // Drive record may appear.
  EXPECT_TRUE(g_openDriveDocs.empty());
}

TEST_F(SaveAsStrategy, DocsOfAnUnchangedDocumentSendsACopyAndDeletesIt) {
  (void)OpenLocal("report.pdf", "%PDF-1.4 as is");
  auto dialog = MakeDialog(true);
  Save(u"report", u"Google Docs (*.gdoc)");
  EXPECT_EQ(dialog->DoModal(), IDOK);
  EXPECT_EQ(nf::test::MessageBoxCount(host()), 0u);
  const auto made = Titled("report");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(emulator_->ReadFile(made[0].id), "%PDF-1.4 as is");
  // The document is unchanged, so a temporary copy goes up in place of the document's own file.
  // The empty folder shows that this copy was removed after the upload.
  EXPECT_TRUE(Folder(AccountFolder(kUser)).empty());
  EXPECT_EQ(Documents().size(), 1u);
}

TEST_F(SaveAsStrategy, TheSameTitleAsks1045AndNoSendsNothingWhileYesReplacesTheFile) {
  (void)OpenLocal("report.pdf", "%PDF-1.4 new content");
  const std::string existing = AddPdf(kUser, "report.pdf", "%PDF-1.4 old content");
  // No comes first: it has to leave the Drive file alone, so that the replacement seen at the end
  // can only come from the round answered with yes.
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    auto dialog = MakeDialog(true);
    user().AnswerMessageBox(answer);
    emulator_->ClearRequestLog();
    Save(u"report.pdf");
    EXPECT_EQ(dialog->DoModal(), IDOK);
    // Replacing writes new contents to the existing id. A create request in either round would
    // leave two files of the same title.
    EXPECT_EQ(Requests("POST", "/drive/v2/files"), 0);
    EXPECT_EQ(Requests("PUT", "/upload/drive/v2/files/" + existing), answer == IDYES ? 1 : 0);
  }
  ASSERT_EQ(nf::test::MessageBoxCount(host()), 2u);
  EXPECT_EQ(nf::test::MessageBoxText(host(), 0).rfind("The file 'report.pdf' already exists.", 0), 0u);
  EXPECT_EQ(Titled("report.pdf").size(), 1u);
  EXPECT_EQ(emulator_->ReadFile(existing), "%PDF-1.4 new content");
  // The copy made for the refused save went too.
  EXPECT_EQ(Folder(AccountFolder(kUser)), (std::vector<std::string>{"report.pdf"}));
}

TEST_F(SaveAsStrategy, OfTwoFilesOfOneTitleTheClickedOneIsReplaced) {
  (void)OpenLocal("local.pdf", "%PDF-1.4 mine");
  const std::string first = AddPdf(kUser, "same.pdf", "%PDF one");
  const std::string second = AddPdf(kUser, "same.pdf", "%PDF two");
  auto dialog = MakeDialog(true);
  std::u16string clicked;
  user().ClickRow(kBrowseDialogId, kBrowseFileListId, u"same.pdf");
  // Both rows show the same text, so the test cannot know which of them the driver clicked. It
  // takes the id from the dialog's own selection and works out the other from that.
  user().Do(kBrowseDialogId, [&](HWND) { clicked = dialog->m_selectedId; });
  user().AnswerMessageBox(IDYES);
  // No name is typed: the click on the row is enough to aim the save at that file, although the
  // open document is called "local.pdf".
  user().ClickButton(kBrowseDialogId, IDOK);
  EXPECT_EQ(dialog->DoModal(), IDOK);
  ASSERT_TRUE(clicked == Utf8ToUtf16(first) || clicked == Utf8ToUtf16(second));
  const std::string replaced = Utf16ToUtf8(clicked);
  const std::string kept = replaced == first ? second : first;
  EXPECT_EQ(emulator_->ReadFile(replaced), "%PDF-1.4 mine");
  // The other file must keep its own contents, which rules out a replacement that goes by title
  // alone.
  EXPECT_EQ(emulator_->ReadFile(kept), replaced == first ? "%PDF two" : "%PDF one");
}

TEST_F(SaveAsStrategy, SheetsAndSlidesSendTheHostsConversionAndDeleteIt) {
  (void)OpenLocal("deck.pdf", "%PDF-1.4 deck");
  const struct {
    const char16_t* type;
    const char* mimeType;
    const char* filter;
  } cases[] = {{u"Google Sheets (*.gsheet)", "application/vnd.google-apps.spreadsheet", "Excel (*.xlsx)|*.xlsx"},
               {u"Google Slides (*.gslides)", "application/vnd.google-apps.presentation",
                "PowerPoint (*.pptx)|*.pptx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mimeType);
    auto dialog = MakeDialog(true);
    // The MIME type is made part of the name so that each round creates a file of its own and no
    // question about an existing title comes up.
    Save(Utf8ToUtf16(std::string("deck ") + c.mimeType), c.type);
    EXPECT_EQ(dialog->DoModal(), IDOK);
    const auto made = Titled(std::string("deck ") + c.mimeType);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].mimeType, c.mimeType);
    // The emulated host writes its conversion as a readable record: a mark, the format asked for,
    // the source path and the source bytes. Comparing all of it shows that the right filter was
    // requested and that the conversion, not the PDF, was uploaded. A missing file reads as empty
    // text and fails.
    EXPECT_EQ(emulator_->ReadFile(made[0].id).value_or(""),
              std::string(nf::host::kConvertedFileMark) + "\nformat: " + c.filter + "\nfrom: " + LocalPath("deck.pdf") +
                  "\n%PDF-1.4 deck");
  }
  // The conversion was written to this folder for the upload. It must be gone after both rounds.
  EXPECT_TRUE(Folder(AccountFolder(kUser) + u"/ECM").empty());
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_EQ(nf::test::MessageBoxCount(host()), 0u);
}

TEST_F(SaveAsStrategy, AFailedConversionIsToldADeclinedOneIsNotAndNeitherSendsOrLeavesAFile) {
  (void)OpenLocal("deck.pdf", "%PDF-1.4 deck");
  // The failure must produce a message and the refusal must not, so an answer is queued for the
  // first only. Queued for both, it would be left over and fail TearDown.
  for (Conversion conversion : {Conversion::kFail, Conversion::kDecline}) {
    host().options().conversion = conversion;
    auto dialog = MakeDialog(true);
    emulator_->ClearRequestLog();
    if (conversion == Conversion::kFail) user().AnswerMessageBox(IDOK);
    Save(u"deck", u"Google Sheets (*.gsheet)");
    EXPECT_EQ(dialog->DoModal(), IDOK);
    EXPECT_EQ(Requests("POST", "/drive/v2/files"), 0);
    EXPECT_TRUE(Folder(AccountFolder(kUser) + u"/ECM").empty());
  }
  // One message after two rounds: together with the empty queue this shows that the declined
  // conversion stayed silent.
  ASSERT_EQ(nf::test::MessageBoxCount(host()), 1u);
  EXPECT_EQ(nf::test::MessageBoxText(host(), 0), "Conversion failed.");
}

TEST_F(SaveAsStrategy, AFailedCreateOrUploadIsToldAndLeavesTheDocumentAsItWas) {
  (void)OpenLocal("report.pdf", "%PDF-1.4 report");
  const struct {
    const char* name;
    nf::emu::FaultMatch match;
  } cases[] = {{"create", {"POST", "/drive/v2/files"}}, {"upload", {"PUT", "/upload/drive/v2/files/"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emulator_->FailWithStatus(c.match, 500, "Internal Server Error", 1);
    auto dialog = MakeDialog(true);
    user().AnswerMessageBox(IDOK);
    Save(Utf8ToUtf16(std::string(c.name) + ".pdf"));
    EXPECT_EQ(dialog->DoModal(), IDOK);
    ASSERT_EQ(Documents().size(), 1u);
    // The document is closed only once the upload has succeeded, so after a failure the one still
    // open must be the local file and not a download.
    EXPECT_EQ(Documents()[0].path, Utf8ToUtf16(LocalPath("report.pdf")));
  }
  EXPECT_EQ(nf::test::MessageBoxCount(host()), 2u);
  // The folder becomes a recent one only through a save that worked.
  EXPECT_EQ(RecentFolders(), 0u);
  EXPECT_TRUE(g_openDriveDocs.empty());
  EXPECT_TRUE(Folder(AccountFolder(kUser)).empty());
}

// The save made the file just before the failed upload: it goes to the trash again, quietly, also when
// that fails. A file of the title that was there before (replaced after 1045) keeps its contents.
TEST_F(SaveAsStrategy, AFailedUploadTrashesOnlyTheFileTheSaveMade) {
  (void)OpenLocal("report.pdf", "%PDF-1.4 new content");
  const std::string existing = AddPdf(kUser, "kept.pdf", "%PDF-1.4 old content");
  // In the first two cases the save creates the file itself, so it tries to trash it after the
  // failed upload; in the second that attempt fails too and the file stays. In the third the file
  // was there before, so it must not be trashed. The answers follow the order in which the boxes
  // appear.
  const struct {
    const char* title;
    bool trashFails;
    std::vector<int> answers;  // 1045 first when the title is there
    bool leftUntrashed;
  } cases[] = {{"made.pdf", false, {IDOK}, false},
               {"made again.pdf", true, {IDOK}, true},
               {"kept.pdf", false, {IDYES, IDOK}, true}};
  // The host's count of message boxes runs on through the test, so a running total is compared: 1,
  // then 2, then 4, because the last case asks its question first.
  size_t messages = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    emulator_->FailWithStatus({"PUT", "/upload/drive/v2/files/"}, 500, "Internal Server Error", 1);
    // Sending contents and trashing use different paths: the upload goes under "/upload", while
    // the trash request is a PUT on the file itself. That lets this fault hit the clean-up alone.
    if (c.trashFails) emulator_->FailWithStatus({"PUT", "/drive/v2/files/"}, 503, "Service Unavailable", 1);
    auto dialog = MakeDialog(true);
    for (int answer : c.answers) user().AnswerMessageBox(answer);
    Save(Utf8ToUtf16(c.title));
    EXPECT_EQ(dialog->DoModal(), IDOK);
    messages += c.answers.size();
    EXPECT_EQ(nf::test::MessageBoxCount(host()), messages) << "one message for the failed save";
    size_t untrashed = 0;
    // Counts only files outside the trash, so a file that was made and then trashed gives 0 even
    // if the emulator still lists it.
    for (const auto& file : Titled(c.title)) untrashed += file.trashed ? 0 : 1;
    EXPECT_EQ(untrashed, c.leftUntrashed ? 1u : 0u);
    ASSERT_EQ(Documents().size(), 1u);
  }
  EXPECT_EQ(Titled("kept.pdf").size(), 1u);
  EXPECT_EQ(emulator_->ReadFile(existing), "%PDF-1.4 old content");
}

TEST_F(SaveAsStrategy, TheUploadedItemIsReadBeforeTheDocumentClosesAndAFailedReadKeepsItOpen) {
  (void)OpenLocal("report.pdf", "%PDF-1.4 report");
  auto dialog = MakeDialog(true);
  // The create, then the upload, succeed; the read of the new item does not.
  emulator_->FailWithStatus({"GET", "/drive/v2/files/"}, 500, "Internal Server Error", 1);
  user().AnswerMessageBox(IDOK);
  Save(u"kept.pdf");
  // The listing was read before: the next GET of a files path is the item read.
  EXPECT_EQ(dialog->DoModal(), IDOK);
  // The new file stays on Drive although the save ends with an error, since its contents did
  // arrive. Only the step that would swap the open document is given up.
  EXPECT_EQ(Titled("kept.pdf").size(), 1u);
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Documents()[0].path, Utf8ToUtf16(LocalPath("report.pdf")));
  ASSERT_EQ(nf::test::MessageBoxCount(host()), 1u);
  EXPECT_EQ(nf::test::MessageBoxText(host(), 0).rfind("Could not connect to the server.", 0), 0u);
}

TEST_F(SaveAsStrategy, AnUploadTheDataProtectionRefusesIsToldOnlyForGoogleTypesAndSendsNothing) {
  host().plugins().InstallEdpPlugin({});
  host().plugins().edp().uploadAllowed = false;
  // The table is imported after the plug-in has been installed with uploads forbidden, so that the
  // dialog finds it in place.
  ImportEdpTable();
  (void)OpenLocal("report.pdf", "%PDF-1.4 report");
  emulator_->ClearRequestLog();
  for (const char16_t* type : {u"PDF Files (*.pdf)", u"Google Docs (*.gdoc)"}) {
    auto dialog = MakeDialog(true);
    // The first letter tells the two types apart. Only the Google type brings up a message, so
    // only that round gets an answer.
    if (type[0] == u'G') user().AnswerMessageBox(IDOK);
    Save(u"report", type);
    EXPECT_EQ(dialog->DoModal(), IDOK);
  }
  ASSERT_EQ(nf::test::MessageBoxCount(host()), 1u);
  EXPECT_EQ(nf::test::MessageBoxText(host(), 0), "Conversion failed.");
  // Neither a create nor an upload may go out: the permission is asked before the file is made on
  // Drive, so no empty file is left there.
  EXPECT_EQ(Requests("POST", "/drive/v2/files"), 0);
  EXPECT_EQ(Requests("", "/upload"), 0);
  // Nothing was made for the upload: the account's folder was not even needed.
  EXPECT_FALSE(fs::exists(Utf16ToUtf8(AccountFolder(kUser))));
}

// Save As on behalf of another component: the file to save is the caller's "draft.docx", while a
// different document, "active.pdf", is open in the host. Their contents differ, so each test can
// tell which of the two was sent.
class SaveAsCallerMode : public SaveAsStrategy {
 protected:
  void SetUp() override {
    SaveAsStrategy::SetUp();
    std::ofstream(LocalPath("draft.docx"), std::ios::binary) << "caller's own bytes";
    // The path and the types are set here directly, in place of a call through the published
    // entry. The types are globals and may hold those of an earlier test, so they are cleared
    // first.
    GetPlugInState().m_callerFilePath = Utf8ToUtf16(LocalPath("draft.docx"));
    g_callerFileTypes.clear();
    g_callerFileTypeLabels.clear();
    // Sixteen types make the zero-based indexes 10 and 14 valid, the same numbers as the built-in
    // codes for PDF and Google Docs. The first type is "*.docx" to suit the caller's file; the
    // others count up, so the third is "*.t3".
    for (int i = 1; i <= 16; ++i) {
      const std::u16string label = u"Type " + Utf8ToUtf16(std::to_string(i));
      const std::u16string pattern = i == 1 ? u"*.docx" : u"*.t" + Utf8ToUtf16(std::to_string(i));
      g_callerFileTypes[label] = pattern;
      g_callerFileTypeLabels.push_back(label);
    }
    g_callerFileTypeIndex = 0;
    (void)OpenLocal("active.pdf", "%PDF-1.4 active");
  }
};

TEST_F(SaveAsCallerMode, ADeclinedConversionSendsTheCallersOwnFileUnderTheTypedTitleAndNothingIsLeft) {
  host().options().conversion = Conversion::kDecline;
  // A file of the typed name beside the caller's must not be what goes up.
  std::ofstream(LocalPath("other.docx"), std::ios::binary) << "not the caller's";
  // The second name tries to climb out of the folder. It must arrive on Drive as a plain title,
  // letter for letter, and must not lead to a local file outside the account's folder.
  const std::u16string typedNames[] = {u"other.docx", u"../../escape.docx"};
  for (const std::u16string& typed : typedNames) {
    SCOPED_TRACE(Utf16ToUtf8(typed));
    // The first argument asks for Save As and the second for the caller's mode, in which the names
    // and types come from the state filled in SetUp.
    auto dialog = MakeDialog(true, true);
    Save(typed);
    EXPECT_EQ(dialog->DoModal(), IDOK);
    const auto made = Titled(Utf16ToUtf8(typed));
    ASSERT_EQ(made.size(), 1u);
    // With the conversion declined the caller's file is sent as it is. The bytes rule out both the
    // active PDF and the file that happens to have the typed name.
    EXPECT_EQ(emulator_->ReadFile(made[0].id), "caller's own bytes");
  }
  // The file handed back is the download of what went up, not a copy made on the way.
  EXPECT_EQ(nf::test::ReadWholeFile(Utf16ToUtf8(AccountFolder(kUser)) + "/other.docx"), "caller's own bytes");
  EXPECT_EQ(nf::test::ReadWholeFile(LocalPath("draft.docx")), "caller's own bytes");
  EXPECT_FALSE(fs::exists(profile().scratch.Sub("../escape.docx")));
  // The copy of the active document saved on the way is gone; only the handed-out downloads stay.
  for (const std::string& name : Folder(AccountFolder(kUser))) {
    EXPECT_TRUE(name == "ECM" || name == "other.docx" || name.find("escape.docx") != std::string::npos) << name;
  }
  EXPECT_TRUE(Folder(AccountFolder(kUser) + u"/ECM").empty());
  // The active document was only copied on the way, so it must still be the one document open.
  EXPECT_EQ(Documents().size(), 1u);
}

TEST_F(SaveAsCallerMode, TheCopiesMadeOnTheWayGoAlsoWhenTheUploadFails) {
  emulator_->FailWithStatus({"PUT", "/upload/drive/v2/files/"}, 500, "Internal Server Error", 1);
  auto dialog = MakeDialog(true, true);
  // A single answer is queued: the failed upload is reported once, and removing the temporary
  // copies brings up no box of its own.
  user().AnswerMessageBox(IDOK);
  Save(u"draft.docx");
  EXPECT_EQ(dialog->DoModal(), IDOK);
  EXPECT_EQ(nf::test::MessageBoxCount(host()), 1u);
  EXPECT_TRUE(Folder(AccountFolder(kUser)).empty());
  EXPECT_TRUE(Folder(AccountFolder(kUser) + u"/ECM").empty());
  EXPECT_EQ(nf::test::ReadWholeFile(LocalPath("draft.docx")), "caller's own bytes");
}

TEST_F(SaveAsCallerMode, TheTypesAreTheCallersAndAnotherTypeKeepsTheNameWithItsExtension) {
  auto dialog = MakeDialog(true, true);
  std::vector<ComboEntry> entries;
  std::string first, second;
  user().Do(kBrowseDialogId, [&](HWND) {
    entries = ComboEntries(*dialog);
    first = NameEditText(*dialog);
  });
  user().ChooseComboEntry(kBrowseDialogId, kBrowseFileTypeComboId, u"Type 3");
  user().Do(kBrowseDialogId, [&](HWND) { second = NameEditText(*dialog); });
  user().ClickButton(kBrowseDialogId, IDCANCEL);
  EXPECT_EQ(dialog->DoModal(), IDCANCEL);
  ASSERT_EQ(entries.size(), 16u);
  EXPECT_EQ(entries[0], (ComboEntry{"Type 1", 0}));
  EXPECT_EQ(first, "draft.docx");
  // The extension comes from the chosen type's pattern: "Type 3" stands for "*.t3", so ".docx" is
  // exchanged for ".t3" and the base name stays.
  EXPECT_EQ(second, "draft.t3");
  // The choice is written back to the global index, which counts from 0, so the third type gives
  // 2. It stays written even though the dialog was cancelled.
  EXPECT_EQ(g_callerFileTypeIndex, 2);
}

TEST_F(SaveAsCallerMode, CallerTypesHaveNoSpecialCodes) {
  // The 11th type gets no ".pdf"; the 15th is neither converted to a spreadsheet nor created as one.
  for (int32_t index : {10, 14}) {
    SCOPED_TRACE(index);
    // Set before the dialog is made, so that it opens with this type as the caller's choice.
    g_callerFileTypeIndex = index;
    auto dialog = MakeDialog(true, true);
    const std::u16string name = u"typed" + Utf8ToUtf16(std::to_string(index));
    // Puts the index into the type code as well, before Save is clicked. Code 10 would mean PDF in
    // the built-in list, so this is where a missing check for the caller's mode would show.
    user().Do(kBrowseDialogId, [&](HWND) { dialog->m_fileTypeCode = index; });
    Save(name);
    EXPECT_EQ(dialog->DoModal(), IDOK);
    // The title is the typed name with nothing added: "typed10" does not become "typed10.pdf".
    const auto made = Titled(Utf16ToUtf8(name));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].mimeType, "application/pdf");
    const std::string label = "Type " + std::to_string(index + 1);
    // Labels count from 1 and indexes from 0, so index 10 gives "Type 11" and the filter "Type
    // 11|*.t11". Only the start of the record is compared, up to the format line, as that is the
    // part the type decides.
    EXPECT_EQ(emulator_->ReadFile(made[0].id).value_or("").rfind(std::string(nf::host::kConvertedFileMark) +
                                                                     "\nformat: " + label + "|*.t" +
                                                                     std::to_string(index + 1) + "\n",
                                                                 0),
              0u);
  }
  // The conversions made for both uploads have been removed again, as in the saves without a
  // caller.
  EXPECT_TRUE(Folder(AccountFolder(kUser) + u"/ECM").empty());
}

}  // namespace
