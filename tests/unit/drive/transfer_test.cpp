// Downloads and uploads through the commands, against the emulator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "cloud/drive/drive_api.h"
#include "cloud/drive/file_transfer.h"
#include "cloud/http/http_url.h"
#include "cloud/http/request_runner.h"
#include "platform/base/utf.h"
#include "platform/classlib/file.h"
#include "tests/support/file_checks.h"
#include "tests/support/files.h"
#include "tests/support/in_process/emulator_linked_module_test.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using nf::test::EmulatorLinkedModuleTest;
using nf::test::FileHolds;
using nf::test::MessageBoxCount;
using nf::test::MessageBoxText;
using nf::test::ReadWholeFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Matched as a fragment, because the same box also carries the error code. The upload text below
// is compared as a whole.
constexpr const char* kNetworkError = "downloaded due to a network error";
constexpr const char* kUnknownUploadError = "The document could not be uploaded due to an unknown error.";

// Position i holds the letter 'a' + i % 26, so byte 25 is 'z' and byte 26 is 'a' again. A lost or
// repeated block shifts the letters after it: 4096 missing bytes shift them by 14, which a body of
// one repeated letter would not show.
std::string Pattern(size_t size) {
  std::string content(size, 0);
  for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 26);
  return content;
}

// Signs in before each test and pairs one emulated Drive account with one local folder. AddPdf
// gives an id, Media and Upload turn the id into an address, and the commands then move bytes
// between that address and a name in the scratch folder.
class TransferTest : public EmulatorLinkedModuleTest {
 protected:
  void SetUp() override {
    EmulatorLinkedModuleTest::SetUp();
    // The base set-up has to run first. The token goes into the bearer header of each command the
    // tests run.
    token_ = SignInDirectly();
  }
  std::u16string Media(const std::string& id) { return kGoogleAddresses.Media(nf::Utf8ToUtf16(id)); }
  std::u16string Upload(const std::string& id) { return kGoogleAddresses.Upload(nf::Utf8ToUtf16(id)); }
  // Puts the file directly under the root folder of kUser and returns its Drive id, which is
  // unrelated to the local name a test downloads it to.
  std::string AddPdf(const std::string& title, std::string content) {
    return emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), title, "application/pdf", std::move(content));
  }
  // Copied out of the command, which is local to Download and gone once that returns.
  struct Outcome {
    bool failed = false;
    DWORD fileError = 0;
  };
  // Runs a download of the Drive file into the scratch folder.
  Outcome Download(const std::string& id, const std::string& name) {
    // The command is given the address of url, so url is declared first and is destroyed after it.
    CHttpUrl url(Media(id).c_str());
    CDownloadFileCmd download(&url, nf::Utf8ToUtf16(scratch_.Sub(name)), BearerHeader(token_));
    download.Execute();
    return {download.Failed(), download.m_fileError};
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before a command opens it. Binary mode keeps line ends as they are.
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(scratch_.Sub(name), std::ios::binary) << content;
  }
  // The names in the scratch folder.
  std::set<std::string> Names() {
    // A set makes the comparison independent of the order in which the directory is walked.
    // Comparing all names also reveals a temporary file left beside the target.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_.path())) names.insert(entry.path().filename().string());
    return names;
  }

  std::u16string token_;
  // GoogleTest builds a new fixture for each test, so files written by one test are not seen by
  // the next.
  nf::test::ScratchFolder scratch_;
};

TEST_F(TransferTest, DownloadWritesTheWholeBodyWithAProgressBar) {
  // 307217 bytes, 17 more than a multiple of 1024, so the end of the body does not fall on a round
  // block boundary.
  std::string content = Pattern(300 * 1024 + 17);
  std::string id = AddPdf("a.pdf", content);
  ASSERT_FALSE(Download(id, "a.pdf").failed);
  EXPECT_TRUE(FileHolds(scratch_.Sub("a.pdf"), content));
  EXPECT_EQ(Names(), std::set<std::string>{"a.pdf"});
  ASSERT_EQ(host().progress().history().size(), 1u);
  EXPECT_EQ(host().progress().history()[0].text, u"Downloading file...");
  // With a known length the bar counts bytes, so its last position is the size of the body.
  EXPECT_EQ(host().progress().history()[0].positions.back(), static_cast<int32_t>(content.size()));
  // The history still lists a bar after it has closed. This count shows that the bar was taken
  // down.
  EXPECT_EQ(host().progress().LiveCount(), 0u);
}

TEST_F(TransferTest, DownloadWithoutALengthMovesTheBarTo96AndStops) {
  std::string content(200 * 1024, 'z');
  std::string id = AddPdf("z.pdf", content);
  // A chunked answer carries no Content-Length, so the command cannot know what share of the body
  // has arrived.
  emulator_->AnswerChunked({"GET", "/drive/v2/files/" + id});
  ASSERT_FALSE(Download(id, "z.pdf").failed);
  EXPECT_TRUE(FileHolds(scratch_.Sub("z.pdf"), content));
  const nf::host::ProgressBar& bar = host().progress().history().at(0);
  EXPECT_EQ(bar.maximum, 100);
  // 96 recorded positions ending at 96 fit a bar that moves one step at a time and then holds,
  // short of its maximum of 100, while the rest of the body arrives.
  EXPECT_EQ(bar.positions.size(), 96u);
  EXPECT_EQ(bar.positions.back(), 96);
}

TEST_F(TransferTest, Download404ShowsTheServerErrorAndLeavesNoFile) {
  // No file was added under this id, so the emulator itself answers 404 and no fault is needed.
  EXPECT_TRUE(Download("missing", "missing.pdf").failed);
  // The body of the error answer must not be saved under the target name or any other.
  EXPECT_TRUE(Names().empty());
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_THAT(MessageBoxText(host(), 0), HasSubstr("downloaded due to a server error"));
  EXPECT_THAT(MessageBoxText(host(), 0), HasSubstr("The status code is 404."));
}

// However the body ends early, the download fails with the network error, and the target is as it was.
TEST_F(TransferTest, ABodyCutBeforeItsEndFailsTheDownload) {
  // The first two cut a body of announced length, the next two a chunked one. The last announces
  // far more than is sent.
  enum class Cut { kDrop, kReset, kChunkedDrop, kChunkedReset, kLongLength };
  struct Case {
    const char* name;
    Cut cut;
    bool existing;
    int error;
  };
  // All rows expect the same code, so the message does not depend on how the connection ended or
  // on whether a target existed.
  const Case cases[] = {
      {"announced length, FIN", Cut::kDrop, false, 12030},
      {"announced length, RST", Cut::kReset, false, 12030},
      {"chunked, FIN", Cut::kChunkedDrop, false, 12030},
      {"chunked, RST", Cut::kChunkedReset, false, 12030},
      {"4 GiB + 100 announced, 1 MiB sent", Cut::kLongLength, false, 12030},
      {"FIN over an existing file", Cut::kDrop, true, 12030},
      {"RST over an existing file", Cut::kReset, true, 12030},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = "cut" + std::to_string(++round) + ".pdf";
    // The cuts come after 40000 of 100000 bytes, so part of the body has been sent when the
    // connection ends.
    std::string id = AddPdf(name, Pattern(c.cut == Cut::kLongLength ? 1024 * 1024 : 100000));
    // The id is new in each round, so a fault set for an earlier round does not match this
    // request.
    nf::emu::FaultMatch match{"GET", "/drive/v2/files/" + id};
    switch (c.cut) {
      case Cut::kDrop: emulator_->DropAfterBodyBytes(match, 40000); break;
      case Cut::kReset: emulator_->ResetAfterBodyBytes(match, 40000); break;
      case Cut::kChunkedDrop: emulator_->CutChunkedAfterBodyBytes(match, 40000, false); break;
      case Cut::kChunkedReset: emulator_->CutChunkedAfterBodyBytes(match, 40000, true); break;
      // The 64-bit operand keeps the shift from overflowing an int. The sum is 4294967396, whose
      // low 32 bits are just 100, so a length cut to 32 bits would take the 1 MiB that arrives for
      // a complete body.
      case Cut::kLongLength: emulator_->AnnounceLength(match, (uint64_t{4} << 30) + 100); break;
    }
    if (c.existing) Write(name, "the whole old file");
    // Boxes add up over the rounds, so the count before the download is the index of the box it
    // shows. In the third round two boxes exist and the new one is at index 2.
    size_t boxes = MessageBoxCount(host());
    EXPECT_TRUE(Download(id, name).failed);
    if (c.existing) {
      EXPECT_TRUE(FileHolds(scratch_.Sub(name), "the whole old file"));
      EXPECT_EQ(Names(), std::set<std::string>{name});
    } else {
      EXPECT_TRUE(Names().empty());
    }
    EXPECT_EQ(MessageBoxCount(host()), boxes + 1);
    // The check above does not stop the test, so the text is read only if there is a new box to
    // read.
    if (MessageBoxCount(host()) > boxes) {
      EXPECT_THAT(MessageBoxText(host(), boxes), HasSubstr(kNetworkError));
      EXPECT_THAT(MessageBoxText(host(), boxes), HasSubstr("The error code is " + std::to_string(c.error) + "."));
    }
    EXPECT_EQ(host().progress().LiveCount(), 0u);
    std::error_code ignored;
    // Clears the folder for the next round, which may expect it to be empty. The overload with an
    // error code does not throw where the round left no file.
    fs::remove(scratch_.Sub(name), ignored);
  }
}

TEST_F(TransferTest, DownloadIntoAMissingFolderFailsSilently) {
  std::string id = AddPdf("c.pdf", "c");
  // The folders no and no/such do not exist, and the download does not create them. Its failed
  // state is the only sign, as no box is shown.
  EXPECT_TRUE(Download(id, "no/such/c.pdf").failed);
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(host().driver().messageBoxes().empty());
}

// A file that the host holds open or that another open keeps for itself is neither written nor deleted.
TEST_F(TransferTest, ATargetInUseFailsWithASharingViolationAndIsLeftAlone) {
  enum class User { kHost, kExclusiveWriter, kReaderDenyingWriters };
  const User users[] = {User::kHost, User::kExclusiveWriter, User::kReaderDenyingWriters};
  std::string id = AddPdf("new.pdf", Pattern(50000));
  for (User user : users) {
    SCOPED_TRACE(static_cast<int>(user));
    Write("open.pdf", "the document in use");
    std::u16string path = nf::Utf8ToUtf16(scratch_.Sub("open.pdf"));
    // Lives for one round only, so the next round starts with an object that has no file open.
    CFile other;
    if (user == User::kHost) {
      host().HoldFileOpen(path);
    } else {
      // The writer shares nothing. The reader lets others read but denies them writing. Either way
      // a download may not open the file to write.
      UINT flags = user == User::kExclusiveWriter ? CFile::modeWrite | CFile::shareExclusive
                                                  : CFile::modeRead | CFile::shareDenyWrite;
      // Without this open the target would not be in use and the round would prove nothing.
      ASSERT_TRUE(other.Open(path.c_str(), flags));
    }
    Outcome outcome = Download(id, "open.pdf");
    EXPECT_TRUE(outcome.failed);
    // No box is shown in any round, so m_fileError is where the caller learns the reason.
    EXPECT_EQ(outcome.fileError, ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(FileHolds(scratch_.Sub("open.pdf"), "the document in use"));
    EXPECT_EQ(Names(), std::set<std::string>{"open.pdf"});
    // The host's hold is not tied to the object above, so it is given up by hand before the next
    // round writes the file.
    if (user == User::kHost) {
      EXPECT_TRUE(host().ReleaseFile(path));
    }
  }
  EXPECT_TRUE(host().driver().messageBoxes().empty());
}

// Half-way through, the real name holds what it held before (or nothing): a download killed then
// never leaves a partial file under it.
TEST_F(TransferTest, TheRealNameOnlyEverHoldsAWholeFile) {
  const std::string content = Pattern(300 * 1024);
  // Grows with each round, since the first file stays in the folder. The second round expects both
  // names and nothing else.
  std::set<std::string> names;
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an existing file" : "a new file");
    std::string name = existing ? "existing.pdf" : "new.pdf";
    names.insert(name);
    std::string id = AddPdf(name, content);
    if (existing) Write(name, "the whole old file");
    const uint64_t half = 150 * 1024;
    std::string target = scratch_.Sub(name);
    bool sawHalf = false;
    bool targetExisted = false;
    std::string targetHeld;
    // Runs inside the Download call below, while the answer is held at 153600 bytes. It can
    // therefore capture these locals by reference, and they are read only after Download has
    // returned.
    emulator_->PauseAfterBodyBytes({"GET", "/drive/v2/files/" + id}, half, [&] {
      // Wait until what was sent so far is on disk, under whatever name, but for the block the download
      // has yet to fill.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      // The deadline turns a download that never reaches this size into a failed check on sawHalf
      // instead of a test that hangs.
      while (!sawHalf && std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        // A file can be renamed or removed between being listed and being measured. The error code
        // overloads turn that into another try instead of an exception.
        for (const auto& entry : fs::directory_iterator(scratch_.path(), error)) {
          uintmax_t size = entry.file_size(error);
          // Accepts sizes above half minus one block, up to half. Were the block 64 KiB, that
          // would be 88065 to 153600 bytes.
          if (!error && size <= half && size + kDownloadFileBlock > half) sawHalf = true;
        }
        if (!sawHalf) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      // Sampled before the callback returns and the rest of the body is sent, so this is what a
      // process killed at that moment would leave.
      targetExisted = fs::exists(target);
      targetHeld = ReadWholeFile(target);
    });
    ASSERT_FALSE(Download(id, name).failed);
    EXPECT_TRUE(sawHalf);
    EXPECT_EQ(targetExisted, existing);
    // Short content is compared as it is, such as the 18 characters of the old file. Anything of
    // 64 bytes or more becomes its size, so a failure prints one short line and not the whole
    // body.
    EXPECT_EQ(targetHeld.size() < 64 ? targetHeld : std::to_string(targetHeld.size()) + " bytes",
              existing ? "the whole old file" : "");
    EXPECT_TRUE(FileHolds(target, content));
    EXPECT_EQ(Names(), names);
  }
}

TEST_F(TransferTest, UploadReplacesTheContent) {
  std::string id = AddPdf("d.pdf", "old");
  std::string content(70000, 'd');
  Write("d.pdf", content);
  CHttpUrl url(Upload(id).c_str());
  CUploadFileCmd upload(&url, nf::Utf8ToUtf16(scratch_.Sub("d.pdf")));
  // A download takes this header in its constructor. An upload has it as a member that must be set
  // before Execute.
  upload.m_authHeader = BearerHeader(token_);
  upload.Execute();
  ASSERT_FALSE(upload.Failed());
  EXPECT_EQ(upload.m_bytesSent, content.size());
  EXPECT_EQ(emulator_->ReadFile(id), content);
  ASSERT_EQ(host().progress().history().size(), 1u);
  EXPECT_EQ(host().progress().history()[0].text, u"Uploading file...");
  EXPECT_TRUE(host().driver().messageBoxes().empty());
}

// Only the file resource of the target with the size sent says that Drive holds the new content.
TEST_F(TransferTest, AnUploadAnsweredWithAnythingButTheFileFails) {
  std::string id = AddPdf("g.pdf", "old");
  const std::string content(5000, 'g');
  Write("g.pdf", content);
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string type;
  };
  // Shared by the rows that name another file, so the size is right there and only the id can be
  // the reason for the failure.
  const std::string size = "\"fileSize\":\"" + std::to_string(content.size()) + "\"";
  // The rows go from answers that are no JSON object to ones with a single wrong or absent
  // property. The folder row shows that a Google type alone does not excuse an absent size.
  const Case cases[] = {
      {"an HTML page", 200, "<html><body>Saved!</body></html>", "text/html"},
      {"an empty 204", 204, "", "application/json"},
      {"an empty object", 200, "{}", "application/json"},
      {"another file", 200, R"({"kind":"drive#file","id":"other",)" + size + "}", "application/json"},
      {"no size", 200, R"({"kind":"drive#file","id":")" + id + R"("})", "application/json"},
      {"another size", 200, R"({"kind":"drive#file","id":")" + id + R"(","fileSize":"3"})", "application/json"},
      {"a created answer of another file", 201, R"({"id":"x",)" + size + "}", "application/json"},
      {"a folder without a size", 200,
       R"({"kind":"drive#file","id":")" + id + R"(","mimeType":"application/vnd.google-apps.folder"})",
       "application/json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The prepared answer takes the place of the real one, and the content is not stored. That is
    // why the file still reads "old" after all rounds.
    emulator_->AnswerWithBody({"PUT", "/upload/drive/v2/files/" + id}, c.status, c.body, c.type);
    size_t boxes = MessageBoxCount(host());
    CHttpUrl url(Upload(id).c_str());
    CUploadFileCmd upload(&url, nf::Utf8ToUtf16(scratch_.Sub("g.pdf")));
    upload.m_authHeader = BearerHeader(token_);
    upload.Execute();
    EXPECT_TRUE(upload.m_failed);
    // Stays 0 although the answer has status 200 in most rows. An accepted upload reports the file
    // size here.
    EXPECT_EQ(upload.m_bytesSent, 0u);
    EXPECT_EQ(MessageBoxCount(host()), boxes + 1);
    if (MessageBoxCount(host()) > boxes) {
      EXPECT_EQ(MessageBoxText(host(), boxes), kUnknownUploadError);
    }
  }
  EXPECT_EQ(emulator_->ReadFile(id), "old");
}

// A Google document converts what it is sent and answers without a size of its own.
TEST_F(TransferTest, AGoogleDocumentTakesAnUploadWithoutASize) {
  const std::string id =
      emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "Doc", "application/vnd.google-apps.document", "");
  Write("doc.pdf", "%PDF-1.4 doc");
  CHttpUrl url(Upload(id).c_str());
  CUploadFileCmd upload(&url, nf::Utf8ToUtf16(scratch_.Sub("doc.pdf")));
  upload.m_authHeader = BearerHeader(token_);
  upload.Execute();
  EXPECT_FALSE(upload.Failed());
  // The 12 bytes of "%PDF-1.4 doc". With no size in the answer, the count comes from what was
  // sent.
  EXPECT_EQ(upload.m_bytesSent, 12u);
  EXPECT_EQ(emulator_->ReadFile(id), "%PDF-1.4 doc");
}

TEST_F(TransferTest, UploadOfAFileThatCannotBeOpenedSendsNothing) {
  std::string id = AddPdf("e.pdf", "old");
  // Drops the requests logged so far, so that the empty log below shows that the file is opened
  // before anything is sent.
  emulator_->ClearRequestLog();
  CHttpUrl url(Upload(id).c_str());
  CUploadFileCmd upload(&url, nf::Utf8ToUtf16(scratch_.Sub("absent.pdf")));
  upload.m_authHeader = BearerHeader(token_);
  upload.Execute();
  EXPECT_TRUE(upload.m_failed);
  EXPECT_TRUE(emulator_->RequestLog().empty());
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_THAT(MessageBoxText(host(), 0), StartsWith("Could not connect to the server."));
}

TEST_F(TransferTest, UploadAskedToBeSentAgainStartsFromTheFileStartWithoutASecondBar) {
  std::string id = AddPdf("f.pdf", "old");
  std::string content(20000, 'f');
  Write("f.pdf", content);
  // The connection closes once the request has arrived but before it is answered, so the command
  // has to send it again.
  int fault = emulator_->CloseBeforeAnswer({"PUT", "/upload/drive/v2/files/" + id});
  CHttpUrl url(Upload(id).c_str());
  CUploadFileCmd upload(&url, nf::Utf8ToUtf16(scratch_.Sub("f.pdf")));
  upload.m_authHeader = BearerHeader(token_);
  upload.Execute();
  ASSERT_FALSE(upload.Failed());
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
  // A second body read from where the first one stopped would be empty or short.
  EXPECT_EQ(emulator_->ReadFile(id), content);
  EXPECT_EQ(host().progress().history().size(), 1u);
}

}  // namespace
