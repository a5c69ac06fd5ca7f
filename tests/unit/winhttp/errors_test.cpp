// Every WinHTTP error the request runner reacts to, each produced by a real fault on loopback.
#include <gtest/gtest.h>

#include "tests/support/loopback_port.h"
#include "tests/unit/winhttp/loopback_server.h"
#include "tests/unit/winhttp/winhttp_fixture.h"

namespace nf::test {
namespace {

using namespace std::chrono_literals;

class Errors : public EmulatorTest {
 protected:
  // GET of the about resource through the stand-in; 0 or the error of send/receive.
  DWORD GetAbout(Exchange& x) {
    if (!x.Open("www.googleapis.com", 443, "GET", WithToken("/drive/v2/about"), true)) return GetLastError();
    return x.SendAndReceive();
  }
  std::string DownloadableFile(size_t size) {
    return emulator_->AddPatternFile(kUser, emulator_->RootFolderId(kUser), "f.bin", "application/octet-stream", size, 3);
  }
};

TEST_F(Errors, NameThatCannotBeResolvedGives12007) {
  // A label longer than 63 characters fails in the resolver itself, without asking any name server.
  Exchange x;
  ASSERT_TRUE(x.Open(std::string(70, 'a') + ".example", 443, "GET", "/", true));
  EXPECT_EQ(x.SendAndReceive(), ERROR_WINHTTP_NAME_NOT_RESOLVED);
}

TEST_F(Errors, RefusedConnectionGives12029) {
  SetWinHttpConnectTo("www.googleapis.com:443:127.0.0.1:" + std::to_string(ClosedPort()));
  Exchange x;
  EXPECT_EQ(GetAbout(x), ERROR_WINHTTP_CANNOT_CONNECT);
}

TEST_F(Errors, StalledServerGives12002AfterTheReceiveTimeout) {
  int fault = emulator_->Stall({"GET", "/drive/v2/about"}, 5s);
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", WithToken("/drive/v2/about"), true));
  x.SetReceiveTimeout(300);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(x.SendAndReceive(), ERROR_WINHTTP_TIMEOUT);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
}

TEST_F(Errors, ConnectionClosedBeforeTheAnswerGives12032AndTheResendWorks) {
  int fault = emulator_->CloseBeforeAnswer({"GET", "/drive/v2/about"});
  Exchange x;
  EXPECT_EQ(GetAbout(x), ERROR_WINHTTP_RESEND_REQUEST);
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
  // Sent again on the same request handle, as the runner does.
  EXPECT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.Status(), 200u);
}

TEST_F(Errors, ResetInTheBodyFailsTheReadWith12030) {
  std::string id = DownloadableFile(200000);
  emulator_->ResetAfterBodyBytes({"GET", "/drive/v2/files/" + id}, 50000);
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", WithToken("/drive/v2/files/" + id + "?alt=media"), true));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  std::string body;
  EXPECT_EQ(x.ReadAll(&body), ERROR_WINHTTP_CONNECTION_ERROR);
}

TEST_F(Errors, DroppedConnectionInTheBodyFailsTheReadWith12030) {
  // The body was announced with its length: what arrived is a part, never the whole.
  std::string id = DownloadableFile(200000);
  int fault = emulator_->DropAfterBodyBytes({"GET", "/drive/v2/files/" + id}, 50000);
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", WithToken("/drive/v2/files/" + id + "?alt=media"), true));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.ContentLength(), 200000);
  std::string body;
  EXPECT_EQ(x.ReadAll(&body), ERROR_WINHTTP_CONNECTION_ERROR);
  EXPECT_EQ(body.size(), 50000u);
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
}

TEST_F(Errors, AnswerThatIsNotHttpGives12152) {
  LoopbackServer server([](int fd) {
    ReadRequestHead(fd);
    SendAll(fd, "SSH-2.0-OpenSSH_9.2\r\n\r\n");
  });
  Exchange x;
  ASSERT_TRUE(x.Open("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "GET", "/", false));
  EXPECT_EQ(x.SendAndReceive(), ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
}

TEST_F(Errors, UntrustedCertificateGives12175) {
  SetWinHttpCaBundle("");  // the system's store knows nothing of the emulator's CA
  Exchange x;
  EXPECT_EQ(GetAbout(x), ERROR_WINHTTP_SECURE_FAILURE);
}

TEST_F(Errors, StatusFaultIsAnAnswerNotAnError) {
  int fault = emulator_->FailWithStatus({"GET", "/drive/v2/about"}, 503, "backendError");
  Exchange x;
  ASSERT_EQ(GetAbout(x), 0u);
  EXPECT_EQ(x.Status(), 503u);
  std::string body;
  ASSERT_EQ(x.ReadAll(&body), 0u);
  EXPECT_NE(body.find("\"reason\":\t\"backendError\""), std::string::npos) << body;
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
  Exchange again;
  ASSERT_EQ(GetAbout(again), 0u);
  EXPECT_EQ(again.Status(), 200u);  // the fault was for one request only
}

TEST_F(Errors, EveryFailureLeavesItsCodeAsTheLastError) {
  Exchange x;
  ASSERT_TRUE(x.Open("127.0.0.1", static_cast<INTERNET_PORT>(ClosedPort()), "GET", "/", false));
  SetLastError(0);
  EXPECT_FALSE(WinHttpSendRequest(x.request, nullptr, 0, nullptr, 0, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_CANNOT_CONNECT);
  EXPECT_FALSE(WinHttpReceiveResponse(x.request, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
}

}  // namespace
}  // namespace nf::test
