// The open-document command under the reference host, against the emulator: downloads into the account's
// temporary folder, opening in the host, tracking, hand-out, and the recent-file click.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/host/edp_plugin.h"
#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "platform/base/utf.h"
#include "platform/kernel/open_file_locks.h"
#include "tests/support/files.h"
#include "tests/support/in_process/drive_document_fixture.h"
#include "ui/documents/open_doc_command.h"

namespace {

namespace fs = std::filesystem;
using nf::host::OpenDocument;
using nf::test::DriveDocumentTest;

// Runs the shared open command end to end and checks what it leaves behind. A test fills the
// command's fields, by hand or through FillAsOpenStrategy, calls Execute, and then reads the
// host's documents, g_openDriveDocs, the plug-in state, the recent list and the emulator's request
// log. Tests of the recent list start from ClickRecent instead. The command and the plug-in state
// come from global accessors, so what one run sets can still be there for the next run in the same
// test; fields that matter are therefore set again before each Execute.
class OpenDocument_ : public DriveDocumentTest {
 protected:
  COpenGoogleDocCmd& command() { return GetOpenGoogleDocCmd(); }
  // Returns by value, so the result is a snapshot; ask again after each Execute.
  std::vector<OpenDocument> Documents() { return host().documents().OpenDocuments(); }
  // A local file of the test, outside the temporary folders.
  std::u16string LocalFile(const std::string& name, const std::string& content = kPdfContent) {
    // The stream is a temporary that is destroyed at the end of this statement, so the content is
    // flushed and the file closed before its path is returned. Reusing a name overwrites the
    // earlier file.
    std::ofstream(profile().scratch.Sub(name), std::ios::binary) << content;
    return nf::Utf8ToUtf16(profile().scratch.Sub(name));
  }
  static bool Exists(const std::u16string& path) { return fs::exists(nf::Utf16ToUtf8(path)); }
  CPlugInState& state() { return GetPlugInState(); }
};

// Item, local path and mode are filled in for both modes, so m_armed = 0 is the one thing left to
// stop Execute.
TEST_F(OpenDocument_, ADisarmedCommandDoesNothingEvenWithALocalPath) {
  const std::u16string local = LocalFile("kept.pdf");
  for (bool handOut : {false, true}) {
    SCOPED_TRACE(handOut ? "hand-out" : "open");
    command().m_item = ReadItem(AddPdf(kUser, "a.pdf"));
    command().m_localPath = local;
    command().m_handOut = handOut;
    command().m_armed = 0;
    // Cleared after the item has been added and read, so the zero count below covers Execute
    // alone.
    emulator_->ClearRequestLog();
    command().Execute();
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(Exists(local));
    EXPECT_TRUE(state().m_producedFiles.empty());
    EXPECT_EQ(state().m_pickerResult, 0);
    EXPECT_TRUE(g_openDriveDocs.empty());
    EXPECT_EQ(emulator_->RequestCount(), 0u);
  }
  // Checked once after the loop, since neither mode may add a recent entry.
  EXPECT_TRUE(RecentItems().empty());
}

TEST_F(OpenDocument_, APresetLocalPathIsUsedWithoutARequest) {
  const CDriveItem item = ReadItem(AddPdf(kUser, "report.pdf"));
  // The log is cleared once for the three runs that follow; the count at the end of the test spans
  // them together.
  emulator_->ClearRequestLog();

  // Open mode: the host opens the file, which is tracked and becomes a recent file.
  const std::u16string opened = LocalFile("report.pdf");
  command().m_item = item;
  command().m_localPath = opened;
  command().Execute();
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Documents()[0].path, opened);
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  EXPECT_EQ(g_openDriveDocs.front()->m_localPath, opened);
  // The record is tied to the host's document by its handle, not just by the path.
  EXPECT_EQ(g_openDriveDocs.front()->m_document, Documents()[0].handle);
  EXPECT_EQ(RecentItems(), std::vector<std::u16string>{Entry(kUser, nf::Utf16ToUtf8(item.m_id), "report.pdf")});

  // A file the host cannot open is deleted, and nothing is recorded.
  const std::u16string refused = LocalFile("report.unknown");
  // Item and path are set again for this run, so it does not depend on what the previous Execute
  // left in them.
  command().m_item = item;
  command().m_localPath = refused;
  command().Execute();
  // This file was made by the test outside the temporary folders, yet it must go as well: deletion
  // follows from the host refusing the file, not from its having been downloaded.
  EXPECT_FALSE(Exists(refused));
  // Both counts still stand at 1 from the first run, so the refused file added neither a document
  // nor a record.
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_EQ(g_openDriveDocs.size(), 1u);

  // Hand-out mode: the file is listed for the caller.
  const std::u16string handed = LocalFile("handed.pdf");
  command().m_item = item;
  command().m_localPath = handed;
  command().m_handOut = 1;
  command().Execute();
  // The list holds this one path, which also shows that the two runs in open mode put nothing in
  // it.
  EXPECT_EQ(state().m_producedFiles, std::list<std::u16string>{handed});
  EXPECT_EQ(state().m_pickerResult, 1);
  EXPECT_EQ(command().m_localPath, handed);

  EXPECT_EQ(emulator_->RequestCount(), 0u);
}

TEST_F(OpenDocument_, ADrivePdfIsDownloadedIntoTheAccountFolderOpenedAndTracked) {
  // The content is particular to this test, so comparing the bytes on disk shows that the right
  // file was fetched.
  const std::string id = AddPdf(kUser, "minutes.pdf", "%PDF-1.4 minutes");
  CDriveItem item = ReadItem(id);
  // Set by hand to a made-up value, so that finding it in the record shows the parent was taken
  // from the item given to the command.
  item.m_parentId = u"folder-of-minutes";  // as the listing that showed it has it
  FillAsOpenStrategy(command(), item);
  command().Execute();

  ASSERT_EQ(Documents().size(), 1u);
  const OpenDocument document = Documents()[0];
  EXPECT_EQ(document.path, AccountFolder(kUser) + u"/minutes.pdf");
  // A PDF is opened from its file, and the host keeps hold of that file. This is what separates it
  // from the kinds that are taken in as new documents, whose download can be deleted at once.
  EXPECT_TRUE(document.holdsFile);
  EXPECT_EQ(nf::test::ReadWholeFile(nf::Utf16ToUtf8(document.path)), "%PDF-1.4 minutes");
  EXPECT_EQ(command().m_localPath, document.path);
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  const CDriveDocRecord& record = *g_openDriveDocs.front();
  EXPECT_EQ(record.m_document, document.handle);
  EXPECT_EQ(record.m_localPath, document.path);
  EXPECT_EQ(record.m_keepOnClose, 0);
  // The partial copy: what tracking needs, nothing more.
  EXPECT_EQ(record.m_item->m_id, nf::Utf8ToUtf16(id));
  EXPECT_EQ(record.m_item->m_title, u"minutes.pdf");
  EXPECT_EQ(record.m_item->m_ownerEmail, nf::Utf8ToUtf16(kUser));
  EXPECT_EQ(record.m_item->m_parentId, u"folder-of-minutes");
  EXPECT_TRUE(record.m_item->m_isPdf);
  EXPECT_TRUE(record.m_item->m_openable);
  EXPECT_EQ(record.m_item->m_typeCode, 0);
  // Not the real size, which is 16 bytes for the text above, but a field left out of the copy.
  // Code that reads a tracked record's item cannot rely on size, type code or owner name.
  EXPECT_EQ(record.m_item->m_size, 0.0);
  EXPECT_TRUE(record.m_item->m_ownerName.empty());
  EXPECT_EQ(RecentItems(), std::vector<std::u16string>{Entry(kUser, id, "minutes.pdf")});
}

// Pairs a Google type with the title the recent list must show: the Drive title "Plan" gains an
// ending chosen by type, such as "Plan.gdoc" for a document.
struct NativeCase {
  const char* mimeType;
  const char* recentTitle;
};

TEST_F(OpenDocument_, AGoogleNativeItemOpensAsNewEvenWhenKeptUnopened) {
  const NativeCase cases[] = {{"application/vnd.google-apps.document", "Plan.gdoc"},
                              {"application/vnd.google-apps.spreadsheet", "Plan.gsheet"},
                              {"application/vnd.google-apps.presentation", "Plan.gslides"}};
  // Documents pile up over the cases because nothing closes them, so the expected total goes 1, 2,
  // 3 and back() is the one just opened.
  size_t opened = 0;
  for (const NativeCase& c : cases) {
    SCOPED_TRACE(c.mimeType);
    const std::string id = AddGoogleFile(kUser, "Plan", c.mimeType);
    const CDriveItem item = ReadItem(id);
    FillAsOpenStrategy(command(), item);
    // For these types the flag must not prevent opening, but it must still be used up: it reads 0
    // after Execute.
    command().m_keepUnopened = 1;
    command().Execute();

    // Has to be an ASSERT, because back() on an empty vector is undefined.
    ASSERT_EQ(Documents().size(), ++opened);
    EXPECT_TRUE(Documents().back().isNew);
    EXPECT_FALSE(Documents().back().holdsFile);
    EXPECT_EQ(ContentRequests(id), 1);
    EXPECT_TRUE(DownloadedFiles(kUser).empty()) << "the export is deleted once the host has it";
    EXPECT_TRUE(g_openDriveDocs.empty());
    EXPECT_EQ(command().m_keepUnopened, 0);
    ASSERT_FALSE(RecentItems().empty());
    // The newest entry comes first: after the second case "Plan.gsheet" stands ahead of
    // "Plan.gdoc".
    EXPECT_EQ(RecentItems().front(), Entry(kUser, id, c.recentTitle));
  }
}

// The counterpart of the Google case: for a PDF the flag is honoured. The download stays in the
// account's folder, but with no document there is nothing to track and no recent entry. The flag
// is cleared here too, so it holds for one run only.
TEST_F(OpenDocument_, KeepUnopenedLeavesAPdfDownloadInPlace) {
  const std::string id = AddPdf(kUser, "kept.pdf");
  const CDriveItem item = ReadItem(id);
  FillAsOpenStrategy(command(), item);
  command().m_keepUnopened = 1;
  command().Execute();
  EXPECT_TRUE(Documents().empty());
  EXPECT_EQ(DownloadedFiles(kUser), std::vector<std::string>{"kept.pdf"});
  EXPECT_TRUE(g_openDriveDocs.empty());
  EXPECT_TRUE(RecentItems().empty());
  EXPECT_EQ(command().m_keepUnopened, 0);
}

// A kind that is neither PDF nor Google-native follows the path of a new document: the host takes
// in the content, so the download is deleted and no record is kept. It still becomes a recent file
// under its own title, with no ending added.
TEST_F(OpenDocument_, AnotherKindIsTakenInByTheHostAndItsDownloadDeleted) {
  const std::string id =
      emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "notes.txt", "text/plain", "some notes");
  const CDriveItem item = ReadItem(id);
  FillAsOpenStrategy(command(), item);
  command().Execute();
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_TRUE(Documents()[0].isNew);
  EXPECT_TRUE(DownloadedFiles(kUser).empty());
  EXPECT_TRUE(g_openDriveDocs.empty());
  EXPECT_EQ(RecentItems(), std::vector<std::u16string>{Entry(kUser, id, "notes.txt")});
}

// One way for a download to fail. The fault is a function of the file id because the file is only
// created inside the loop, after this table is built; says and number are pieces of text that the
// message box must contain.
struct FailedDownloadCase {
  const char* name;
  std::function<void(nf::emu::DriveEmulator&, const std::string& id)> fault;
  const char* says;
  const char* number;
};

TEST_F(OpenDocument_, AFailedDownloadLeavesNoFileAndNoRecordAndSaysSoOnce) {
  // One case fails with a status before any content is served, the other cuts the connection after
  // 5 body bytes, when the transfer has already begun. Both must end the same way: one message and
  // no trace of the file.
  const FailedDownloadCase cases[] = {
      {"server error",
       [](nf::emu::DriveEmulator& e, const std::string& id) {
         e.FailWithStatus({"GET", "/drive/v2/files/" + id}, 500, "Internal Server Error");
       },
       "server error", "500"},
      {"connection dropped",
       [](nf::emu::DriveEmulator& e, const std::string& id) { e.DropAfterBodyBytes({"GET", "/drive/v2/files/" + id}, 5); },
       "network error", "12030"},
  };
  for (const FailedDownloadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Message boxes add up over the cases, so each case compares with its own starting count;
    // boxes + 1 means exactly one new message.
    const size_t boxes = host().driver().messageBoxes().size();
    const std::string id = AddPdf(kUser, std::string(c.name) + ".pdf");
    const CDriveItem item = ReadItem(id);
    // Installed only after ReadItem, so the item itself is read undisturbed and the fault meets
    // the command's download.
    c.fault(*emulator_, id);
    FillAsOpenStrategy(command(), item);
    command().Execute();

    ASSERT_EQ(host().driver().messageBoxes().size(), boxes + 1);
    const std::string text = nf::Utf16ToUtf8(host().driver().messageBoxes().back().text);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_NE(text.find(c.number), std::string::npos) << text;
    EXPECT_TRUE(DownloadedFiles(kUser).empty());
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(g_openDriveDocs.empty());
    EXPECT_TRUE(RecentItems().empty());
  }
}

// The first click goes through download, opening and tracking. The second must find the tracked
// document and bring it to the front without touching Drive.
TEST_F(OpenDocument_, ARecentClickOpensTheFileAndAClickWhileItIsOpenOnlyActivatesIt) {
  const std::string id = AddPdf(kUser, "agenda.pdf");
  const std::u16string entry = AddRecent(kUser, id, "agenda.pdf");
  ASSERT_EQ(ClickRecent(entry), 1);
  ASSERT_EQ(Documents().size(), 1u);
  const HostDocument agenda = Documents()[0].handle;
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  EXPECT_EQ(ContentRequests(id), 1);

  // Another frame and another document come to the front; the click brings the open file back.
  host().documents().MakeFrame();
  // Opened directly in the host, not through the command, which is why the totals below are two
  // documents but one record.
  ASSERT_NE(host().documents().Open(LocalFile("other.pdf")), nullptr);
  // Makes sure the agenda really is in the background; otherwise the check after the second click
  // would pass without any activation.
  ASSERT_NE(host().documents().ActiveDocument(), agenda);
  emulator_->ClearRequestLog();
  ASSERT_EQ(ClickRecent(entry), 1);
  EXPECT_EQ(host().documents().ActiveDocument(), agenda);
  // The agenda was opened before MakeFrame, so it is expected in frame 0; activating the document
  // must bring its frame forward as well.
  EXPECT_EQ(host().documents().ActiveFrame(), host().documents().FrameAt(0));
  EXPECT_EQ(emulator_->RequestCount(), 0u) << "an open file is not fetched again";
  EXPECT_EQ(Documents().size(), 2u);
  EXPECT_EQ(g_openDriveDocs.size(), 1u);
}

// A slash separates path parts, so this title cannot serve as a file name unchanged. The test
// leaves the local name open and requires only that the document opens and that the record carries
// the right id, so the slash in the entry must not upset how the id is found.
TEST_F(OpenDocument_, ATitleWithASlashStillOpensFromTheRecentList) {
  const std::string id = AddPdf(kUser, "Q1/Q2 figures.pdf");
  ASSERT_EQ(ClickRecent(AddRecent(kUser, id, "Q1/Q2 figures.pdf")), 1);
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(g_openDriveDocs.front()->m_item->m_id, nf::Utf8ToUtf16(id));
}

// Each entry lacks one half of what is needed: the first has a real file id but an account with no
// sign-in, the second a known account but an id that does not exist.
TEST_F(OpenDocument_, ARecentClickThatCannotReachItsFileOpensNothingAndSaysNothing) {
  const std::string id = AddPdf(kUser, "gone.pdf");
  const std::string unknownAccount = "carol@example.com";
  const std::u16string entries[] = {
      AddRecent(unknownAccount, id, "gone.pdf"),  // no stored sign-in
      AddRecent(kUser, "no-such-file", "gone.pdf"),  // deleted on Drive
  };
  for (const std::u16string& entry : entries) {
    SCOPED_TRACE(nf::Utf16ToUtf8(entry));
    // The click returns 1 here just as it does when a file opens, so the return value cannot be
    // used to tell whether anything was opened.
    ASSERT_EQ(ClickRecent(entry), 1);
    EXPECT_EQ(command().m_armed, 0);
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(host().driver().messageBoxes().empty());
  }
  // The id belongs to a file of kUser, so a request for it would mean the first entry had been
  // served through the wrong account.
  EXPECT_EQ(ContentRequests(id), 0);
}

TEST_F(OpenDocument_, AProtectedSiteHasItsDownloadProtectedBeforeTheHostOpensIt) {
  // As if the data-protection plug-in had published its table before the handshake.
  host().plugins().InstallEdpPlugin({});
  // Comes after the install, because the table has to be published before it can be imported.
  ImportEdpTable();
  for (bool protectedSite : {false, true}) {
    SCOPED_TRACE(protectedSite ? "protected" : "not protected");
    host().plugins().edp().siteProtected = protectedSite;
    // The call log keeps growing over both passes, so the calls of this pass are those from this
    // position on.
    const size_t callsBefore = host().plugins().calls().size();
    const CDriveItem item = ReadItem(AddPdf(kUser, protectedSite ? "p.pdf" : "u.pdf"));
    FillAsOpenStrategy(command(), item);
    command().Execute();
    std::vector<nf::host::PluginCall> calls(host().plugins().calls().begin() + callsBefore,
                                            host().plugins().calls().end());
    // The site is checked in either case; a protected site adds a second call for the file. Being
    // an ASSERT, it also guards the access to calls[1] below.
    ASSERT_EQ(calls.size(), protectedSite ? 2u : 1u);
    EXPECT_EQ(calls[0].entry, EdpPluginTable::SiteCheckEntry);
    EXPECT_EQ(calls[0].arguments, std::vector<std::u16string>{g_driveSiteHost});
    if (protectedSite) {
      EXPECT_EQ(calls[1].entry, EdpPluginTable::ProtectFileEntry);
      // m_localPath is read after Execute, when it holds the path of the download, so the plug-in
      // must have been given that same file.
      EXPECT_EQ(calls[1].arguments, std::vector<std::u16string>{command().m_localPath});
    }
  }
  EXPECT_EQ(Documents().size(), 2u);
}

TEST_F(OpenDocument_, HandingOutToTheShellNeedsTheCallersPermission) {
  const CDriveItem item = ReadItem(AddPdf(kUser, "show.pdf"));
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "allowed" : "not allowed");
    state().m_shellOpenAllowed = allowed;
    // Reset for each pass, so that the 1 expected below was set by this run and not left over from
    // the one before.
    state().m_pickerResult = 0;
    FillAsOpenStrategy(command(), item);
    command().m_handOut = 1;
    command().m_openExternally = 1;
    command().Execute();
    // The result is 1 with or without permission; permission decides only whether the file reaches
    // the shell.
    EXPECT_EQ(state().m_pickerResult, 1);
    EXPECT_TRUE(state().m_producedFiles.empty());
    EXPECT_TRUE(Documents().empty());
  }
  const auto& requests = host().shell().requests();
  // Two runs but a single request, so one of them passed nothing to the shell.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].verb, u"open");
  EXPECT_EQ(requests[0].file, AccountFolder(kUser) + u"/show.pdf");
  EXPECT_EQ(requests[0].owner, nullptr);
  EXPECT_TRUE(requests[0].parameters.empty());
  EXPECT_TRUE(requests[0].directory.empty());
  EXPECT_EQ(requests[0].showCommand, 3);
}

TEST_F(OpenDocument_, AFileHandedOutTwiceToTheSamePathIsTrackedOnce) {
  const std::string id = AddPdf(kUser, "handout.pdf");
  const CDriveItem item = ReadItem(id);
  // Hands the item out once. The overrides come after FillAsOpenStrategy so that it cannot replace
  // them. A path given here is used as it stands, while an empty one makes the command download
  // the file.
  auto handOut = [&](const std::u16string& localPath) {
    FillAsOpenStrategy(command(), item);
    command().m_localPath = localPath;
    command().m_handOut = 1;
    command().m_handOutMode = kHandOutTracked;
    command().Execute();
  };
  const std::u16string local = LocalFile("handout.pdf");
  handOut(local);
  std::u16string upperCase = local;
  // Raises ASCII letters only and leaves other characters alone, over the whole path including its
  // folders: "handout.pdf" ends up as "HANDOUT.PDF".
  for (char16_t& c : upperCase) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
  handOut(upperCase);
  EXPECT_EQ(state().m_handedOutFiles.size(), 1u) << "the same link and path, ignoring case";

  // New downloads of the file: while the caller holds the first one, the next gets a name of its own.
  handOut(u"");
  const std::u16string first = state().m_producedFiles.back();
  // Stands for the caller still using the first download, so the next one cannot take over its
  // name.
  host().HoldFileOpen(first);
  handOut(u"");
  const std::u16string second = state().m_producedFiles.back();
  EXPECT_NE(first, second);
  // Four hand-outs leave three records: one for the local path given twice in different case, and
  // one for each of the two downloads.
  ASSERT_EQ(state().m_handedOutFiles.size(), 3u);
  for (const auto& record : state().m_handedOutFiles) {
    // The file went to a caller and not into the host, so the record has no document. As the three
    // records share one link, only the path tells them apart.
    EXPECT_EQ(record->m_document, nullptr);
    EXPECT_EQ(record->m_item->m_selfLink, item.m_selfLink);
  }
  EXPECT_EQ(state().m_handedOutFiles.back()->m_localPath, second);
  EXPECT_TRUE(Documents().empty());
}

}  // namespace
