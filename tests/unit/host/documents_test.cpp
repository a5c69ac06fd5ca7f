// The reference host's documents and frames, and its shell: real files opened, held, saved and
// released as a desktop host does it; nothing handed to the shell is ever run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/open_file_locks.h"
#include "platform/shell/shell.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using nf::host::HostDocuments;
using nf::test::ReadWholeFile;

// Opens, changes, saves and closes real files in a scratch folder, and checks the outcome in the
// host's document list, in the table of held files and on disk. A PDF opened in place holds its
// file until the document is closed or saved under another path. A document taken in as new holds
// no file until Save As gives it one. Documents belong to frames, and opening or activating one
// decides which document and frame are in front. The last two tests pass requests to the shell,
// with a host and without one.
class HostDocumentsTest : public ::testing::Test {
 protected:
  HostDocumentsTest() : host_(Options()) {}
  nf::host::HostOptions Options() {
    nf::host::HostOptions options;
    options.profileFolder = scratch_.Sub("profile");
    return options;
  }
  HostDocuments& documents() { return host_.documents(); }
  std::u16string File(const std::string& name, const std::string& content) {
    // The stream is a temporary that closes at the end of this statement, so the content is on
    // disk before the path is returned.
    std::ofstream(scratch_.Sub(name), std::ios::binary) << content;
    return Path(name);
  }
  std::u16string Path(const std::string& name) { return nf::Utf8ToUtf16(scratch_.Sub(name)); }
  // Answers by really deleting the file. When it returns true the file is gone, so a test can ask
  // this about a file just once, after its other checks.
  static bool Deletable(const std::u16string& path) { return DeleteFileW(path.c_str()) != FALSE; }

  // Declared before the host because Options reads it while the host is being constructed.
  // Destruction runs the other way, so the host is gone before its folder.
  nf::test::ScratchFolder scratch_;
  nf::host::ReferenceHost host_;
};

TEST_F(HostDocumentsTest, APdfIsShownInPlaceAndHeldUntilItIsClosed) {
  const std::u16string path = File("a.pdf", "%PDF-1.4 a");
  HostDocument document = documents().Open(path);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(documents().ActiveDocument(), document);
  EXPECT_TRUE(nf::IsFileHeldOpen(path));
  EXPECT_FALSE(Deletable(path));
  // Read directly after the failed delete, since a later call may overwrite the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  // Opened again: the open document comes to the front, nothing new is opened.
  EXPECT_EQ(documents().Open(path), document);
  ASSERT_EQ(documents().OpenDocuments().size(), 1u);
  const nf::host::OpenDocument shown = documents().OpenDocuments()[0];
  EXPECT_EQ(shown.path, path);
  EXPECT_EQ(shown.kind, 1);
  EXPECT_FALSE(shown.isNew);
  EXPECT_FALSE(shown.modified);
  EXPECT_TRUE(shown.active);

  EXPECT_TRUE(documents().Close(document));
  EXPECT_FALSE(nf::IsFileHeldOpen(path));
  EXPECT_EQ(documents().ActiveDocument(), nullptr);
  EXPECT_TRUE(Deletable(path));
  // A closed document's handle is not reused and not accepted.
  EXPECT_FALSE(documents().Close(document));
  // The refused second close is counted; the first, valid one was not.
  EXPECT_EQ(documents().Misuses(), 1);
}

TEST_F(HostDocumentsTest, AFileTheHostCannotReadOpensNothing) {
  fs::create_directory(scratch_.Sub("folder.pdf"));
  // Four different reasons: no such file, a folder with a PDF's name, an existing file of a kind
  // the host does not take, and an empty path.
  std::vector<std::u16string> refused = {Path("missing.pdf"), Path("folder.pdf"), File("data.unknown", "x"), u""};
  if (geteuid() != 0) {  // the superuser reads any file
    const std::u16string locked = File("locked.pdf", "%PDF");
    // Takes away the read permission while the file still exists.
    chmod(scratch_.Sub("locked.pdf").c_str(), 0);
    refused.push_back(locked);
  }
  for (const std::u16string& path : refused) {
    SCOPED_TRACE(nf::Utf16ToUtf8(path));
    EXPECT_EQ(documents().Open(path), nullptr);
    EXPECT_EQ(documents().OpenAsNew(path), nullptr);
  }
  EXPECT_TRUE(documents().OpenDocuments().empty());
  // A failed open must give back any hold it took on the way, or the file would stay locked with
  // no document to close.
  EXPECT_EQ(nf::HeldFileCount(), 0);
}

TEST_F(HostDocumentsTest, OtherKindsAndOpenAsNewAreTakenInAsNewDocuments) {
  const std::u16string notes = File("notes.txt", "plain notes");
  const std::u16string exported = File("Plan.pdf", "%PDF-1.4 plan");
  HostDocument converted = documents().Open(notes);
  HostDocument fresh = documents().OpenAsNew(exported);
  ASSERT_NE(converted, nullptr);
  ASSERT_NE(fresh, nullptr);
  for (const nf::host::OpenDocument& d : documents().OpenDocuments()) {
    EXPECT_TRUE(d.isNew);
    // This is what lets both files be deleted below while their documents are still open.
    EXPECT_FALSE(d.holdsFile);
  }
  // The host has what it read: the files may go.
  EXPECT_TRUE(Deletable(notes));
  EXPECT_TRUE(Deletable(exported));

  // A new document has no file to save in place; Save As gives it one, which it then holds.
  EXPECT_FALSE(documents().Save(fresh));
  const std::u16string saved = Path("Plan saved.pdf");
  ASSERT_TRUE(documents().SaveAs(fresh, saved));
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("Plan saved.pdf")), "%PDF-1.4 plan");
  // The document is now found by its new path, under the same handle as before.
  EXPECT_EQ(documents().FindOpen(saved), fresh);
  EXPECT_TRUE(nf::IsFileHeldOpen(saved));
}

TEST_F(HostDocumentsTest, SavingWritesTheUsersChangesAndSaveAsMovesTheHold) {
  const std::u16string original = File("report.pdf", "%PDF-1.4 first");
  HostDocument document = documents().Open(original);
  // Changes the bytes in memory and sets the modified mark; the file on disk stays as it was until
  // Save.
  ASSERT_TRUE(documents().Modify(document, "%PDF-1.4 second"));
  EXPECT_TRUE(documents().OpenDocuments()[0].modified);
  ASSERT_TRUE(documents().Save(document));
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("report.pdf")), "%PDF-1.4 second");
  EXPECT_FALSE(documents().OpenDocuments()[0].modified);

  // Save As onto a file another document shows is refused.
  const std::u16string other = File("other.pdf", "%PDF-1.4 other");
  HostDocument otherDocument = documents().Open(other);
  EXPECT_FALSE(documents().SaveAs(document, other));
  // The refusal must come before anything is written, or the other document's file would be lost.
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("other.pdf")), "%PDF-1.4 other");
  ASSERT_TRUE(documents().Close(otherDocument));

  const std::u16string copy = Path("copy.pdf");
  ASSERT_TRUE(documents().SaveAs(document, copy));
  EXPECT_EQ(ReadWholeFile(scratch_.Sub("copy.pdf")), "%PDF-1.4 second");
  EXPECT_EQ(documents().OpenDocuments()[0].path, copy);
  EXPECT_TRUE(nf::IsFileHeldOpen(copy));
  // The hold follows the document to the copy, so the original is free again.
  EXPECT_FALSE(nf::IsFileHeldOpen(original));

  std::vector<std::string> saves;
  for (const auto& event : documents().events()) {
    if (event.what == "saved") saves.push_back(nf::Utf16ToUtf8(event.path));
  }
  // Two entries in the order of the saves. The refused Save As onto other.pdf left no event.
  EXPECT_EQ(saves, (std::vector<std::string>{scratch_.Sub("report.pdf"), scratch_.Sub("copy.pdf")}));
}

TEST_F(HostDocumentsTest, EachFrameHasItsDocumentsAndActivatingOneBringsItsFrameForward) {
  // The host starts with one frame, which is why two MakeFrame calls below give three.
  HostFrame first = documents().ActiveFrame();
  HostDocument a = documents().Open(File("a.pdf", "%PDF a"));
  HostFrame second = documents().MakeFrame();
  HostFrame third = documents().MakeFrame();
  ASSERT_EQ(documents().FrameCount(), 3u);
  // A new frame becomes the active one at once, although it has no document yet.
  EXPECT_EQ(documents().ActiveFrame(), third);
  EXPECT_NE(host_.FilePageOf(second), host_.FilePageOf(third));
  // A null frame stands for the active one.
  EXPECT_EQ(host_.FilePageOf(nullptr), host_.FilePageOf(third));
  // A valid address that is no frame. The host has to compare it with the frames it knows and must
  // not read through it.
  int notAFrame = 0;
  EXPECT_EQ(host_.FilePageOf(reinterpret_cast<HostFrame>(&notAFrame)), nullptr);
  // The third frame was in front. Activating a document of the first one changes the active frame
  // as well as the active document.
  documents().Activate(a);
  EXPECT_EQ(documents().ActiveFrame(), first);
  EXPECT_EQ(documents().ActiveDocument(), a);

  // Documents open in the active frame.
  HostDocument b = documents().Open(File("b.pdf", "%PDF b"));
  // The list keeps the order of opening, and b joined a because the first frame was active when it
  // was opened.
  EXPECT_EQ(documents().Frame(first)->documents, (std::vector<HostDocumentRec*>{
                                                     reinterpret_cast<HostDocumentRec*>(a),
                                                     reinterpret_cast<HostDocumentRec*>(b)}));
  EXPECT_TRUE(documents().Frame(second)->documents.empty());

  // A document of a new frame is its own: closing it leaves the first frame as it was.
  HostFrame fourth = documents().MakeFrame();
  HostDocument c = documents().Open(File("c.pdf", "%PDF c"));
  std::vector<int> frames;
  for (const auto& d : documents().OpenDocuments()) frames.push_back(d.frame);
  // Frames are numbered from 0 in the order they were made: a and b are in frame 0, c is in the
  // fourth frame, number 3.
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 3}));
  EXPECT_TRUE(documents().Close(c));
  EXPECT_EQ(documents().ActiveFrame(), fourth);
  // The fourth frame stays in front with nothing in it. The host does not fall back to b, which is
  // still the active document of the first frame.
  EXPECT_EQ(documents().ActiveDocument(), nullptr);
  EXPECT_EQ(documents().Frame(first)->documents.size(), 2u);
  EXPECT_EQ(documents().Frame(first)->activeDocument, reinterpret_cast<HostDocumentRec*>(b));
}

TEST_F(HostDocumentsTest, TheShellRecordsWhatItIsAskedToOpenAndRunsNothing) {
  const std::string marker = scratch_.Sub("ran");
  // Running the script would create the marker file, so its absence shows that nothing ran.
  const std::u16string script = File("run.sh", "#!/bin/sh\ntouch '" + marker + "'\n");
  // Made executable, so that a missing marker cannot be put down to permissions.
  chmod(scratch_.Sub("run.sh").c_str(), 0700);
  HINSTANCE result = ShellExecuteW(nullptr, u"open", script.c_str(), nullptr, nullptr, 3);
  // ShellExecuteW reports success with a value above 32; lower values are error codes.
  EXPECT_GT(reinterpret_cast<intptr_t>(result), 32);
  ASSERT_EQ(host_.shell().requests().size(), 1u);
  EXPECT_EQ(host_.shell().requests()[0].verb, u"open");
  EXPECT_EQ(host_.shell().requests()[0].file, script);
  EXPECT_EQ(host_.shell().requests()[0].showCommand, 3);
  EXPECT_FALSE(fs::exists(marker));
}

// Uses no fixture, so no host exists to take the request. The answer is an error code below 32,
// which a caller handles like any other failed open.
TEST(ShellWithoutHost, ARequestFailsAsForAFileWithoutAnApplication) {
  HINSTANCE result = ShellExecuteW(nullptr, u"open", u"/tmp/x.pdf", nullptr, nullptr, 3);
  EXPECT_EQ(reinterpret_cast<intptr_t>(result), SE_ERR_NOASSOC);
}

}  // namespace
