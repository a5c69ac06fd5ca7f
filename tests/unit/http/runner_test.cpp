// The request runner against the emulator over HTTPS: statuses, authentication, certificates, resends,
// reading, and the bounds on what a run retries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cloud/drive/drive_api.h"
#include "cloud/http/body_builders.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_url.h"
#include "cloud/http/request_runner.h"
#include "cloud/http/rpc_command.h"
#include "core/host/host_call.h"
#include "platform/base/utf.h"
#include "platform/cred/cred.h"
#include "platform/kernel/kernel.h"
#include "platform/win32/dialog.h"
#include "platform/winhttp/winhttp.h"
#include "tests/support/error_records.h"
#include "tests/support/in_process/emulator_linked_module_test.h"
#include "tests/support/loopback_port.h"
#include "tests/support/message_boxes.h"

namespace {

using nf::test::ClosedPort;
using nf::test::EmulatorLinkedModuleTest;
using nf::test::MessageBoxCount;
using nf::test::MessageBoxText;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A GET whose answer is read as text.
class FetchCmd : public CHttpRPCCommand {
 public:
  // The URL is passed on as a pointer, so it has to outlive the command; the tests keep both on
  // the stack, URL first.
  FetchCmd(CHttpUrl* url, std::u16string headers) : CHttpRPCCommand(url), headers_(std::move(headers)) {}
  // A failure is left on the command (Failed()), which is what the tests look at.
  void Execute() override { static_cast<void>(RunRpcRequest(*this, kRequestGetWithQuery, headers_, &answer)); }
  std::u16string answer;

 private:
  std::u16string headers_;
};

// A download target in memory that records each write and can refuse one, as a full disk would.
class RecordingFile : public CHttpResponseFile {
 public:
  // Writes are numbered from 1, so the default 0 refuses none.
  explicit RecordingFile(int refusedWrite = 0) : refusedWrite_(refusedWrite) {}
  bool IsOpen() override { return true; }
  bool Write(const void* bytes, uint32_t count) override {
    // A refused write is counted but its bytes are not kept, which lets a test see whether another
    // write followed it.
    if (++writes == refusedWrite_) return false;
    content.append(static_cast<const char*>(bytes), count);
    return true;
  }
  uint64_t Length() override { return content.size(); }
  std::string content;
  int writes = 0;

 private:
  int refusedWrite_;
};

// Each test signs in first and then runs commands through the runner that GetHttpRequestRunner()
// returns. Fetch goes through the command's Execute and gives back text; DownloadInto calls the
// runner itself, because FetchCmd can only read an answer as text.
class RunnerTest : public EmulatorLinkedModuleTest {
 protected:
  void SetUp() override {
    EmulatorLinkedModuleTest::SetUp();
    token_ = SignInDirectly();
  }
  // The about request, or the media of a file.
  bool Fetch(const std::u16string& address, std::u16string* answer = nullptr, bool withIds = false) {
    CHttpUrl url(address.c_str());
    FetchCmd command(&url, BearerHeader(token_));
    // With an error record the message box names the status or error code; without one it has only
    // the general text. Tests that look for a code pass true.
    if (withIds) command.m_error = nf::test::DownloadErrorRecord();
    command.Execute();
    // Copied after a failure too, so the caller's old text is replaced whatever the outcome.
    if (answer) *answer = command.answer;
    return !command.Failed();
  }
  // Reads the media of a new file of the content into the target.
  bool DownloadInto(const std::string& content, CHttpResponseFile& file) {
    std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "down.bin", "application/octet-stream",
                                        content);
    CHttpUrl url(kGoogleAddresses.Media(nf::Utf8ToUtf16(id)).c_str());
    FetchCmd command(&url, BearerHeader(token_));
    CRPCpkgBuilder builder(CallHost<HostByteStringNew>());
    CRPCpkgHeadHelper helper(kRequestGetWithQuery, BearerHeader(token_));
    CHttpRequestRunner& runner = GetHttpRequestRunner();
    // The body is read only when the request succeeded, in a second step on the same runner; the
    // command is passed again for the reading.
    return runner.Execute(&command, &url, &helper, &builder) && runner.ReadResponseToFile(&file, &command);
  }
  std::string Box(size_t i) { return nf::Utf16ToUtf8(host().driver().messageBoxes().at(i).text); }
  size_t Boxes() { return host().driver().messageBoxes().size(); }

  const std::u16string kAbout = u"https://www.googleapis.com/drive/v2/about";
  std::u16string token_;
};

TEST_F(RunnerTest, SuccessIsOneRequestUnderTheBusyCursor) {
  // Drops what was logged before this point, so the count below is of this one fetch.
  emulator_->ClearRequestLog();
  std::u16string answer;
  ASSERT_TRUE(Fetch(kAbout, &answer));
  EXPECT_NE(answer.find(u"ann@example.com"), std::u16string::npos);
  EXPECT_EQ(emulator_->RequestLog().size(), 1u);
  EXPECT_EQ(MessageBoxCount(host()), 0u);
  // The cursor has to change at least twice, to the busy one and back: the first entry is 9 and
  // the kind left after the run is 0.
  ASSERT_GE(host().world().cursorHistory().size(), 2u);
  EXPECT_EQ(host().world().cursorHistory().front(), 9);
  EXPECT_EQ(host().world().cursorKind(), 0);
}

TEST_F(RunnerTest, ServerErrorsShowTheirMessage) {
  // The fault is armed for two requests, one for each fetch: the first runs without an error
  // record, the second with one, and their texts differ.
  emulator_->FailWithStatus({"GET", "/drive/v2/about"}, 500, "backendError", 2);
  EXPECT_FALSE(Fetch(kAbout));
  EXPECT_FALSE(Fetch(kAbout, nullptr, true));
  ASSERT_EQ(MessageBoxCount(host()), 2u);
  EXPECT_THAT(MessageBoxText(host(), 0), StartsWith("Could not connect to the server."));
  EXPECT_THAT(MessageBoxText(host(), 1), HasSubstr("The status code is 500."));
}

TEST_F(RunnerTest, A204AnswerIsSuccessWithAnEmptyBody) {
  emulator_->FailWithStatus({"GET", "/drive/v2/about"}, 204, "");
  // A text that is not empty, so the check below shows that the answer was really replaced by an
  // empty one.
  std::u16string answer = u"unchanged";
  EXPECT_TRUE(Fetch(kAbout, &answer));
  EXPECT_EQ(answer, u"");
}

TEST_F(RunnerTest, A401IsAnsweredOnlyWithASchemeTheSessionKnows) {
  // Google challenges with Bearer: the status is shown at once, no prompt for www.googleapis.com.
  int bearer = emulator_->FailWithStatus({"GET", "/drive/v2/about"}, 401, "authError");
  EXPECT_FALSE(Fetch(kAbout, nullptr, true));
  // One hit means that the request was not sent a second time after the challenge.
  EXPECT_EQ(emulator_->FaultHits(bearer), 1);
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_THAT(MessageBoxText(host(), 0), HasSubstr("The status code is 401."));

  // A scheme it knows: sent again with the Windows logon, and the 200 that follows needs no prompt.
  int negotiate = emulator_->ChallengeWith({"GET", "/drive/v2/about"}, "Negotiate");
  EXPECT_TRUE(Fetch(kAbout));
  EXPECT_EQ(emulator_->FaultHits(negotiate), 1);
  EXPECT_TRUE(nf::CredentialPromptRecords().empty());
  // Still the one box from the Bearer half; the Negotiate half added none.
  EXPECT_EQ(MessageBoxCount(host()), 1u);
}

TEST_F(RunnerTest, A407FailsWithoutSendingAgain) {
  // Armed for five answers, so a request sent again would meet the fault again and push the hit
  // count above 1.
  int fault = emulator_->FailWithStatus({"GET", "/drive/v2/about"}, 407, "proxy", 5);
  EXPECT_FALSE(Fetch(kAbout));
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
  EXPECT_EQ(MessageBoxCount(host()), 1u);
}

TEST_F(RunnerTest, A403FailsWithTheServerErrorMessage) {
  int fault = emulator_->FailWithStatus({"GET", "/drive/v2/about"}, 403, "insufficientPermissions", 5);
  EXPECT_FALSE(Fetch(kAbout, nullptr, true));
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_THAT(MessageBoxText(host(), 0), HasSubstr("The status code is 403."));
}

TEST_F(RunnerTest, ResendsAreBoundedAndTheFailureIsShown) {
  // The first connection is dropped and uses up the fault, so the resend gets a normal answer and
  // no box is shown.
  int once = emulator_->CloseBeforeAnswer({"GET", "/drive/v2/about"}, 1);
  EXPECT_TRUE(Fetch(kAbout));
  EXPECT_EQ(emulator_->FaultHits(once), 1);
  int always = emulator_->CloseBeforeAnswer({"GET", "/drive/v2/about"}, 10);
  EXPECT_FALSE(Fetch(kAbout, nullptr, true));
  // The first send plus kMaxResends more. The ten armed faults have to cover them all, or a later
  // send would succeed; raise the ten if the limit grows past nine.
  EXPECT_EQ(emulator_->FaultHits(always), 1 + kMaxResends);
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  // 12032 is ERROR_WINHTTP_RESEND_REQUEST.
  EXPECT_THAT(MessageBoxText(host(), 0), HasSubstr("The error code is 12032."));
}

TEST_F(RunnerTest, UntrustedCertificateAsksOnceAndTheAnswerHoldsForTheRun) {
  nf::SetWinHttpCaBundle("");  // the system store: the emulator's issuer is unknown there
  // The answer has to be set before the fetch, because the question comes up while the request
  // runs.
  host().driver().AnswerMessageBox(IDNO);
  EXPECT_FALSE(Fetch(kAbout));
  ASSERT_EQ(MessageBoxCount(host()), 1u);  // the question only: No is silent
  // 0x34 is MB_YESNO (0x04) with MB_ICONWARNING (0x30).
  EXPECT_EQ(host().driver().messageBoxes()[0].style, 0x34u);
  EXPECT_THAT(MessageBoxText(host(), 0), StartsWith("This action requires a secure connection"));

  // The earlier No was not remembered: this fetch asks again, which makes the second box. Only the
  // Yes is kept.
  host().driver().AnswerMessageBox(IDYES);
  EXPECT_TRUE(Fetch(kAbout));
  EXPECT_EQ(MessageBoxCount(host()), 2u);
  EXPECT_TRUE(Fetch(kAbout));  // the origin stays trusted: no question
  EXPECT_EQ(MessageBoxCount(host()), 2u);
}

TEST_F(RunnerTest, BodiesAreReadWholeWhateverTheirSize) {
  std::string root = emulator_->RootFolderId(kUser);
  std::string exact(1024, 'x');
  // Each item is 109 bytes, so the loop stops after 9620 items at 1,048,580 bytes, just over one
  // mebibyte.
  std::string large;
  while (large.size() < 1024 * 1024) large += "{\"k\":\"" + std::string(100, 'v') + "\"},";
  // The 1024-byte body ends without a short last piece to mark its end, the large one takes many
  // reads, and the empty one has nothing to read yet still succeeds.
  for (const std::string& content : {exact, large, std::string()}) {
    std::string id = emulator_->AddFile(kUser, root, "body.txt", "text/plain", content);
    std::u16string answer;
    ASSERT_TRUE(Fetch(kGoogleAddresses.Media(nf::Utf8ToUtf16(id)), &answer));
    // The answer is UTF-16, so it is turned back into UTF-8 before its size is compared with the
    // bytes stored.
    EXPECT_EQ(nf::Utf16ToUtf8(answer).size(), content.size());
  }
}

TEST_F(RunnerTest, AChunkedAnswerOfOneMebibyteIsReadWhole) {
  std::string json = "[";
  while (json.size() < 1024 * 1024) json += "{\"k\":\"" + std::string(100, 'v') + "\"},";
  // The loop leaves a comma at the end; a last element 0 and the bracket make the text valid JSON.
  json += "0]";
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "big.json", "application/json", json);
  int fault = emulator_->AnswerChunked({"GET", "/drive/v2/files/" + id});
  std::u16string answer;
  ASSERT_TRUE(Fetch(kGoogleAddresses.Media(nf::Utf8ToUtf16(id)), &answer));
  // Shows that the answer really came in chunks and not in the emulator's usual form.
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
  EXPECT_EQ(nf::Utf16ToUtf8(answer), json);
}

// The body comes in 1024-byte reads, each moving the bar, but goes to the file in few large writes.
TEST_F(RunnerTest, ADownloadMovesTheBarPerPieceAndWritesTheFileInBlocks) {
  // 307,217 bytes: 300 full pieces of 1024 and a last one of 17.
  std::string content(300 * 1024 + 17, '\0');
  // i * 7 alone repeats every 256 bytes, which would make all 1024-byte pieces alike. Adding i /
  // 1024 makes neighbouring pieces differ, so a swapped or doubled piece shows.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 1024);
  RecordingFile file;
  ASSERT_TRUE(DownloadInto(content, file));
  // Compared with == inside EXPECT_TRUE, so a mismatch does not print 300 KiB of binary data.
  EXPECT_TRUE(file.content == content);
  // A block may be written up to 1024 bytes short of kDownloadFileBlock, when the next piece might
  // not fit; the 1 allows for the last, shorter block.
  EXPECT_LE(file.writes, static_cast<int>(content.size() / (kDownloadFileBlock - 1024) + 1));
  // A position for every piece read: none larger than 1024 bytes.
  const nf::host::ProgressBar& bar = host().progress().history().back();
  // At least 307,217 / 1024 + 1 = 301 positions.
  EXPECT_GE(bar.positionCount, content.size() / 1024 + 1);
  // The list of positions must be complete, or the steps checked below would span several pieces.
  ASSERT_EQ(bar.positions.size(), bar.positionCount);
  for (size_t i = 0; i < bar.positions.size(); ++i) {
    // Positions are running totals, so a step is the difference from the one before; the first is
    // measured from 0.
    int32_t step = bar.positions[i] - (i ? bar.positions[i - 1] : 0);
    ASSERT_TRUE(step > 0 && step <= 1024) << "piece " << i << ": " << step;
  }
  EXPECT_EQ(bar.positions.back(), static_cast<int32_t>(content.size()));
  EXPECT_EQ(host().progress().LiveCount(), 0u);
}

TEST_F(RunnerTest, ARefusedFileWriteFailsTheDownload) {
  struct Case {
    const char* name;
    size_t size;
    int refusedWrite;
  };
  // 300 KiB go out in five writes, so refusing the fifth hits the block flushed at the end. This
  // number depends on the block size.
  const Case cases[] = {{"the first of several blocks", 300 * 1024, 1},
                        {"the last, short block", 300 * 1024, 5},
                        {"the only block", 10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFile file(c.refusedWrite);
    EXPECT_FALSE(DownloadInto(std::string(c.size, 'd'), file));
    // Equal counts mean that the runner stopped at the refused write and tried no other.
    EXPECT_EQ(file.writes, c.refusedWrite);
    EXPECT_EQ(host().progress().LiveCount(), 0u);
  }
}

// A streamed body from memory, read again from its start for every send.
class TextBody : public CHttpBodyStream {
 public:
  explicit TextBody(std::string content) : content_(std::move(content)) {}
  uint32_t Read(void* buffer, uint32_t count) override {
    // Cut to what is left, so a read past the end returns 0, which marks the end of the stream.
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(count, content_.size() - offset_));
    std::memcpy(buffer, content_.data() + offset_, n);
    offset_ += n;
    return n;
  }
  uint64_t Length() override { return content_.size(); }
  void Rewind() { offset_ = 0; }

 private:
  std::string content_;
  size_t offset_ = 0;
};

// A body that, while it is being sent, tries a run of its own, as a handler reached through a
// dispatched message would.
class ReentrantBody : public TextBody {
 public:
  ReentrantBody(std::string content, CHttpCommand* inner) : TextBody(std::move(content)), inner_(inner) {}
  uint32_t Read(void* buffer, uint32_t count) override {
    // Set before the nested call, so that only the first read tries it; later reads just deliver
    // bytes.
    if (!tried_) {
      tried_ = true;
      CRPCpkgBuilder builder(CallHost<HostByteStringNew>());
      CRPCpkgHeadHelperOneDrive helper(kRequestGetWithQuery, u"NONE");
      nestedAccepted_ = GetHttpRequestRunner().Execute(inner_, inner_->m_url, &helper, &builder);
    }
    // The outer body is delivered unchanged after the nested attempt, so the upload can still
    // complete.
    return TextBody::Read(buffer, count);
  }
  bool nestedAccepted_ = false;

 private:
  CHttpCommand* inner_;
  bool tried_ = false;
};

// Hands the runner a stream in place of a byte string. GetBody rewinds first, so asking for the
// body again starts it at byte 0. The body is held by reference and must outlive the builder.
class StreamBuilder : public CRPCpkgBuilder {
 public:
  explicit StreamBuilder(TextBody& body) : CRPCpkgBuilder(CallHost<HostByteStringNew>()), body_(body) {}
  bool IsStream() override { return true; }
  HttpBody GetBody() override {
    body_.Rewind();
    return HttpBody{nullptr, &body_};
  }
  uint64_t GetBodyLength() override { return body_.Length(); }

 private:
  TextBody& body_;
};

TEST_F(RunnerTest, AStreamedUploadWhoseSendFailsShowsTheSendsError) {
  // Sends connections for the Google host to a local port where nothing listens, so the connection
  // fails before any of the body is accepted.
  nf::SetWinHttpConnectTo("www.googleapis.com:443:127.0.0.1:" + std::to_string(ClosedPort()));
  TextBody body(std::string(10000, 'u'));
  StreamBuilder builder(body);
  CHttpUrl url(u"https://www.googleapis.com/upload/drive/v2/files/x?uploadType=media");
  // The command gets no headers because its own Execute is not used here; authorization comes from
  // the head helper given to the runner.
  FetchCmd command(&url, u"");
  command.m_error = nf::test::UploadErrorRecord();
  CRPCpkgHeadHelper helper(kRequestPutWithQuery, BearerHeader(token_));
  EXPECT_FALSE(GetHttpRequestRunner().Execute(&command, &url, &helper, &builder));
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  // 12029 is ERROR_WINHTTP_CANNOT_CONNECT, the error of the failed send itself.
  EXPECT_THAT(MessageBoxText(host(), 0), HasSubstr("The error code is 12029."));
}

// A body that gives fewer bytes than it announced, as a file that shrinks while it is sent.
class ShortBody : public TextBody {
 public:
  using TextBody::TextBody;
  // StreamBuilder passes this on as the body length: for 5000 bytes of content it announces 5100,
  // while Read gives 0 after 5000.
  uint64_t Length() override { return TextBody::Length() + 100; }
};

TEST_F(RunnerTest, AStreamThatEndsEarlyFailsWithoutAStaleError) {
  ShortBody body(std::string(5000, 's'));
  StreamBuilder builder(body);
  CHttpUrl url(u"https://www.googleapis.com/upload/drive/v2/files/x?uploadType=media");
  FetchCmd command(&url, u"");
  command.m_error = nf::test::UploadErrorRecord();
  CRPCpkgHeadHelper helper(kRequestPutWithQuery, BearerHeader(token_));
  SetLastError(ERROR_WINHTTP_LOGIN_FAILURE);  // left behind by some earlier call
  EXPECT_FALSE(GetHttpRequestRunner().Execute(&command, &url, &helper, &builder));
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_THAT(MessageBoxText(host(), 0), StartsWith("Could not connect to the server."));
}

TEST_F(RunnerTest, ARunStartedDuringAnotherRunIsRefusedSilently) {
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "r.pdf", "application/pdf", "old");
  CHttpUrl innerUrl(kAbout.c_str());
  FetchCmd inner(&innerUrl, BearerHeader(token_));
  // Holds a pointer to the inner command, which is declared first and so outlives it.
  ReentrantBody body(std::string(10000, 'r'), &inner);
  StreamBuilder builder(body);
  CHttpUrl url((u"https://www.googleapis.com/upload/drive/v2/files/" + nf::Utf8ToUtf16(id) + u"?uploadType=media").c_str());
  FetchCmd outer(&url, u"");
  CRPCpkgHeadHelper helper(kRequestPutWithQuery, BearerHeader(token_));
  EXPECT_TRUE(GetHttpRequestRunner().Execute(&outer, &url, &helper, &builder));
  EXPECT_FALSE(body.nestedAccepted_);
  // The refused run leaves no message on its command and, as checked next, no box on the screen.
  EXPECT_EQ(inner.m_shown, 0);
  EXPECT_EQ(MessageBoxCount(host()), 0u);
  // The nested attempt did not disturb the outer upload: all 10,000 bytes replaced the old
  // content.
  EXPECT_EQ(emulator_->ReadFile(id), std::string(10000, 'r'));
}

}  // namespace
