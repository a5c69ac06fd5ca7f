// Tracked Drive documents through the host's save and close events, against the emulator: what reaches
// Drive for a save in place and a Save As, what is vetoed, and what becomes of the local copies.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "platform/win32/message_box.h"
#include "sdk/event_tables.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "platform/base/utf.h"
#include "tests/support/files.h"
#include "tests/support/in_process/saved_document_fixture.h"
#include "ui/documents/document_tracking.h"

namespace {

namespace fs = std::filesystem;
using nf::test::SavedDocumentTest;

// Host paths are UTF-16, while the filesystem calls, the whole-file reader and the Drive ids
// compared below use narrow strings, so both sides meet in UTF-8.
std::string U8(const std::u16string& text) { return nf::Utf16ToUtf8(text); }
bool Exists(const std::u16string& path) { return fs::exists(U8(path)); }

class SaveTracking : public SavedDocumentTest {};

// Runs both kinds of save on a plain local file, so neither the in-place branch nor the Save As
// branch may take up a document that has no record.
TEST_F(SaveTracking, AnUntrackedDocumentsSavesLeaveDriveAlone) {
  std::ofstream(scratch_.Sub("local.pdf"), std::ios::binary) << "%PDF-1.4 local";
  HostDocument document = documents().Open(LocalPath("local.pdf"));
  ASSERT_NE(document, nullptr);
  // Cleared after the open, so the empty log asserted below speaks for the change and the two
  // saves alone.
  emulator_->ClearRequestLog();
  ASSERT_TRUE(documents().Modify(document, kChanged));
  ASSERT_TRUE(documents().Save(document));
  ASSERT_TRUE(documents().SaveAs(document, LocalPath("other.pdf")));

  EXPECT_TRUE(emulator_->RequestLog().empty());
  EXPECT_TRUE(g_closeCleanupPath.empty()) << "a save of an untracked document remembered a clean-up path";
  EXPECT_TRUE(g_openDriveDocs.empty());
  EXPECT_EQ(nf::test::ReadWholeFile(scratch_.Sub("other.pdf")), kChanged);
}

// Calls the handler directly instead of saving, because the two remembered paths are what shows
// which kind of save was recognised. An empty after-path means a save in place.
TEST_F(SaveTracking, ATargetDifferingOnlyInCaseIsASaveInPlace) {
  const std::string id = AddPdf(kUser, "Report.pdf");
  HostDocument document = OpenFromDrive(kUser, id, "Report.pdf");
  ASSERT_NE(document, nullptr);
  std::u16string upper = PathOf(document);
  for (char16_t& c : upper) c = static_cast<char16_t>(std::toupper(c));
  // Seeded with a stale value so that the empty result below proves the handler clears it; without
  // this the check would also pass if the handler never touched it.
  g_savePathAfter = u"left over";
  RememberSavePaths(nullptr, document, upper.c_str());
  // The before-path takes the spelling the host passed in: a name ending in Report.pdf is
  // remembered as REPORT.PDF, so later lookups by this path cannot rely on exact letters.
  EXPECT_EQ(g_savePathBefore, upper);
  EXPECT_TRUE(g_savePathAfter.empty());
}

// The record outlives the account's sign-in. The save must then be stopped before anything is
// written or sent, with one message box, one refusal notice and one veto.
TEST_F(SaveTracking, ADocumentWhoseAccountWasRemovedCannotBeSaved) {
  const std::string id = AddPdf(kUser, "a.pdf");
  HostDocument document = OpenFromDrive(kUser, id, "a.pdf");
  ASSERT_NE(document, nullptr);
  // Removed only after the open, since the document has to be tracked under this account first.
  GetSiteRegistry().RemoveSite(nf::Utf8ToUtf16(kUser));
  ASSERT_TRUE(documents().Modify(document, kChanged));
  emulator_->ClearRequestLog();

  EXPECT_FALSE(documents().Save(document));
  // Asserted rather than expected, because the next lines index the first box.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "The document could not be saved. You do not have access to this file.");
  EXPECT_EQ(host().driver().messageBoxes()[0].style, MB_ICONINFORMATION);
  EXPECT_EQ(Noted("save refused notified"), 1);
  EXPECT_EQ(Noted("save vetoed"), 1);
  EXPECT_TRUE(emulator_->RequestLog().empty());
  EXPECT_EQ(emulator_->ReadFile(id), kPdfContent);
}

// Calls the save-back on the record itself. A save through the host would be vetoed earlier for
// the same missing sign-in, as the test above shows, and would never get this far.
TEST_F(SaveTracking, ASaveBackThatFindsNoSignInOpensTheSaveAsSection) {
  const std::string id = AddPdf(kUser, "a.pdf");
  HostDocument document = OpenFromDrive(kUser, id, "a.pdf");
  ASSERT_NE(document, nullptr);
  GetSiteRegistry().RemoveSite(nf::Utf8ToUtf16(kUser));
  emulator_->ClearRequestLog();
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  EXPECT_FALSE(g_openDriveDocs.front()->SaveBack(u""));
  EXPECT_EQ(Noted("save failed notified"), 1);
  ASSERT_EQ(Noted("section shown"), 1);
  // Reads the last event, so this also fixes the order: showing the section comes after the
  // failure notice. The event's path field carries the section name.
  EXPECT_EQ(documents().events().back().path, u"File_Main_FilePageSaveAs");
  EXPECT_TRUE(emulator_->RequestLog().empty());
}

// Covers the full round of an in-place save: upload, the host's own close and reopen, a second
// save, and finally the user's close.
TEST_F(SaveTracking, ASaveInPlaceUploadsOntoTheSameDriveFile) {
  const std::string id = AddPdf(kUser, "a.pdf");
  HostDocument document = OpenFromDrive(kUser, id, "a.pdf");
  ASSERT_NE(document, nullptr);
  const std::u16string local = PathOf(document);
  emulator_->ClearRequestLog();
  ASSERT_TRUE(documents().Modify(document, kChanged));
  ASSERT_TRUE(documents().Save(document));

  EXPECT_EQ(emulator_->ReadFile(id), kChanged);
  // One upload to this id and no create request together rule out a save that reaches the right
  // content by way of a new file.
  EXPECT_EQ(Requests("PUT", "/upload/drive/v2/files/" + id), 1);
  EXPECT_EQ(Requests("POST", "/drive/v2/files"), 0);
  EXPECT_EQ(DriveFiles(kUser, "a.pdf").size(), 1u);
  EXPECT_EQ(Noted("save failed notified"), 0);
  // The host's close and reopen after the save keep the local copy and its record.
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  EXPECT_EQ(g_openDriveDocs.front()->m_document, document);
  // The keep mark lasts for one close. It must be back at 0 here, or the user's close at the end
  // would spare the local copy and its record.
  EXPECT_EQ(g_openDriveDocs.front()->m_keepOnClose, 0);
  EXPECT_TRUE(Exists(local));
  EXPECT_TRUE(Boxes().empty());

  // A second save goes onto the same file again; the user's close then drops the copy.
  ASSERT_TRUE(documents().Modify(document, "%PDF-1.4 second"));
  ASSERT_TRUE(documents().Save(document));
  EXPECT_EQ(emulator_->ReadFile(id), "%PDF-1.4 second");
  ASSERT_TRUE(documents().Close(document));
  EXPECT_TRUE(g_openDriveDocs.empty());
  EXPECT_FALSE(Exists(local));
}

// The upload target is chosen from what Drive holds at save time, not from what was opened. A PDF
// cannot go onto the converted item, so a new file is created in the same folder.
TEST_F(SaveTracking, AFileDriveNowHoldsAsAGoogleDocumentIsSavedIntoANewFileBesideIt) {
  const std::string folder = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Work");
  // Placed in a subfolder so that the parent check below can tell "beside the original" from a
  // fallback to the root.
  const std::string id = emulator_->AddFile(kUser, folder, "plan.pdf", "application/pdf", kPdfContent);
  HostDocument document = OpenFromDrive(kUser, id, "plan.pdf");
  ASSERT_NE(document, nullptr);
  // Drive converted it: a Google document titled without the extension.
  ASSERT_TRUE(emulator_->SetMimeType(id, "application/vnd.google-apps.document", "plan"));
  ASSERT_TRUE(documents().Modify(document, kChanged));
  ASSERT_TRUE(documents().Save(document));

  // The conversion renamed the original to "plan", so a search for "plan.pdf" finds just the newly
  // made file.
  const auto made = DriveFiles(kUser, "plan.pdf");
  ASSERT_EQ(made.size(), 1u);
  const nf::emu::FileInfo& copy = made[0];
  EXPECT_NE(copy.id, id);
  EXPECT_EQ(copy.parents, std::vector<std::string>{folder});
  EXPECT_EQ(emulator_->ReadFile(copy.id), kChanged);
  EXPECT_EQ(emulator_->GetFile(id)->mimeType, "application/vnd.google-apps.document") << "the tracked item was touched";
  EXPECT_EQ(Requests("PUT", "/upload/drive/v2/files/" + id), 0);

  // The record now follows the new file: the next save goes onto it and makes no other.
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  EXPECT_EQ(U8(g_openDriveDocs.front()->m_item->m_id), copy.id);
  // Id and self link have to move together; a record with a mix of the two would point at both
  // files.
  EXPECT_EQ(g_openDriveDocs.front()->m_item->m_selfLink, SelfLink(copy.id));
  ASSERT_TRUE(documents().Modify(document, "%PDF-1.4 again"));
  ASSERT_TRUE(documents().Save(document));
  EXPECT_EQ(DriveFiles(kUser, "plan.pdf").size(), 1u);
  EXPECT_EQ(emulator_->ReadFile(copy.id), "%PDF-1.4 again");
}

// After a Save As, three things part ways: the original Drive file stays unchanged, the new one is
// tracked through a freshly downloaded copy, and the open document shows the user's own local
// file.
TEST_F(SaveTracking, ASaveAsMakesANewDriveFileBesideTheTrackedOneAndKeepsItUnopened) {
  const std::string folder = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Work");
  const std::string id = emulator_->AddFile(kUser, folder, "a.pdf", "application/pdf", kPdfContent);
  HostDocument document = OpenFromDrive(kUser, id, "a.pdf");
  ASSERT_NE(document, nullptr);
  // Read before the Save As, because afterwards the document reports the new path.
  const std::u16string oldLocal = PathOf(document);
  ASSERT_TRUE(documents().Modify(document, kChanged));
  ASSERT_TRUE(documents().SaveAs(document, LocalPath("b.pdf")));

  const auto made = DriveFiles(kUser, "b.pdf");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].parents, std::vector<std::string>{folder});
  EXPECT_EQ(emulator_->ReadFile(made[0].id), kChanged);
  EXPECT_EQ(emulator_->ReadFile(id), kPdfContent) << "the original Drive file changed";
  // Downloaded into the account's folder, tracked without a document, and named in the recent list.
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  const CDriveDocRecord& record = *g_openDriveDocs.front();
  // No document is attached, since the host has b.pdf open from the user's folder and not the
  // downloaded copy this record describes.
  EXPECT_EQ(record.m_document, nullptr);
  EXPECT_EQ(U8(record.m_item->m_id), made[0].id);
  EXPECT_EQ(record.m_item->m_selfLink, SelfLink(made[0].id));
  EXPECT_EQ(nf::test::ReadWholeFile(U8(record.m_localPath)), kChanged);
  EXPECT_EQ(RecentItems().front(), Entry(kUser, made[0].id, "b.pdf"));
  // The pre-Save-As copy was not protected: the host's close of it deleted it.
  EXPECT_FALSE(Exists(oldLocal));
  EXPECT_TRUE(g_savedAsOldPath.empty());
  // The document shows the user's new local file.
  EXPECT_EQ(PathOf(document), LocalPath("b.pdf"));
  EXPECT_EQ(documents().OpenDocuments().size(), 1u);
  EXPECT_TRUE(Boxes().empty());
}

// Traces the keep mark: marking sets it, the first close uses it up and leaves 0 with file and
// record intact, and the second close finds 0 and removes both.
TEST_F(SaveTracking, AKeptCopySurvivesOneCloseAndGoesWithTheNext) {
  const std::string id = AddPdf(kUser, "a.pdf");
  HostDocument document = OpenFromDrive(kUser, id, "a.pdf");
  ASSERT_NE(document, nullptr);
  const std::u16string local = PathOf(document);
  MarkLocalCopyKept(nullptr, document);
  ASSERT_TRUE(documents().Close(document));
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  EXPECT_EQ(g_openDriveDocs.front()->m_keepOnClose, 0);
  EXPECT_TRUE(Exists(local));
  // The document is already closed, so the handler is called directly. It gets only a path, which
  // is enough to find the record.
  ReleaseClosedDocument(nullptr, local.c_str());
  EXPECT_TRUE(g_openDriveDocs.empty());
  EXPECT_FALSE(Exists(local));
}

// Dropping consumes the remembered path only when a record matches it. Otherwise the path stays
// until the saved event clears it, even when that event names no document.
TEST_F(SaveTracking, ACleanUpPathWithoutARecordWaitsForTheNextSavedEvent) {
  g_closeCleanupPath = LocalPath("nothing-tracked.pdf");
  DropSavedAsRecord(nullptr);
  EXPECT_EQ(g_closeCleanupPath, LocalPath("nothing-tracked.pdf"));
  SyncSavedDocument(nullptr, nullptr, 0);
  EXPECT_TRUE(g_closeCleanupPath.empty());
}

// Compares slot addresses, because a handler in the wrong slot would be called by the host for
// another event and possibly with other arguments. The template argument states the signature
// expected of each slot.
TEST_F(SaveTracking, TheTablesHoldTheHandlers) {
  CPlugInState& state = GetPlugInState();
  ASSERT_TRUE(state.m_docEventTable && state.m_appEventTable);
  using namespace HostDocEventTable;
  const void* doc = state.m_docEventTable->data();
  EXPECT_EQ(HostEventTableSlot<DocumentHandler>(doc, DocumentOpened), &AttachOpenedDocument);
  EXPECT_EQ(HostEventTableSlot<DocumentIntHandler>(doc, DocumentEvent48), &NoteDocumentEvent);
  EXPECT_EQ(HostEventTableSlot<DocumentIntHandler>(doc, DocumentSaved), &SyncSavedDocument);
  EXPECT_EQ(HostEventTableSlot<DocumentClosedHandler>(doc, DocumentClosed), &ReleaseClosedDocument);
  EXPECT_EQ(HostEventTableSlot<DocumentTestHandler>(doc, DocumentCanSave), &CanSaveDriveDocument);
  EXPECT_EQ(HostEventTableSlot<DocumentHandler>(doc, LocalCopyKept), &MarkLocalCopyKept);
  EXPECT_EQ(HostEventTableSlot<DocumentTestHandler>(doc, IsPluginDocument), &IsDriveDocument);
  EXPECT_EQ(HostEventTableSlot<VoidHandler>(doc, SavedAsDropped), &DropSavedAsRecord);
  // This handler sits in the application table, not the document table, as it runs before a save
  // with the target path.
  EXPECT_EQ(HostEventTableSlot<HostAppEventTable::DocumentWillSaveHandler>(state.m_appEventTable->data(),
                                                                           HostAppEventTable::DocumentWillSave),
            &RememberSavePaths);
}

// Asks through the host's table with one tracked and one local document, so a handler that gives
// the same answer to both fails.
TEST_F(SaveTracking, TheHostAsksWhetherADocumentIsADriveDocument) {
  const std::string id = AddPdf(kUser, "a.pdf");
  HostDocument document = OpenFromDrive(kUser, id, "a.pdf");
  ASSERT_NE(document, nullptr);
  std::ofstream(scratch_.Sub("local.pdf"), std::ios::binary) << "%PDF-1.4 local";
  HostDocument local = documents().Open(LocalPath("local.pdf"));
  EXPECT_EQ(host().CallHandler<HostDocEventTable::DocumentTestHandler>("doc", HostDocEventTable::IsPluginDocument,
                                                                       host().handlerHostArgument(), document),
            std::optional<bool>(true));
  // Compared with a filled optional on purpose: an empty one is not equal to false, so a call that
  // yields no answer cannot pass as "not a Drive document".
  EXPECT_EQ(host().CallHandler<HostDocEventTable::DocumentTestHandler>("doc", HostDocEventTable::IsPluginDocument,
                                                                       host().handlerHostArgument(), local),
            std::optional<bool>(false));
}

}  // namespace

