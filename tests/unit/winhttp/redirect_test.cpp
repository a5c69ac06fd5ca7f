// Redirects are followed as WinHTTP's default policy does: to the final answer, whose status, headers and
// body the caller gets; never from https to http; at most ten hops.
#include <gtest/gtest.h>

#include <future>

#include "tests/support/emulator/request_log.h"
#include "tests/support/loopback_port.h"
#include "tests/unit/winhttp/loopback_server.h"
#include "tests/unit/winhttp/winhttp_fixture.h"

namespace nf::test {
namespace {

// The final server comes first because the redirecting one needs its port for the Location header.
// The promise is older than both, as a server thread fills it.
TEST(PlainRedirect, IsFollowedToTheFinalAnswer) {
  std::promise<std::string> finalHead;
  LoopbackServer final([&](int fd) {
    finalHead.set_value(ReadRequestHead(fd));
    SendAll(fd, "HTTP/1.1 200 OK\r\nX-Final: yes\r\nContent-Length: 4\r\n\r\ndone");
  });
  LoopbackServer first([&](int fd) {
    ReadRequestHead(fd);
    SendAll(fd, "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(final.Port()) +
                    "/final?x=1\r\nContent-Length: 5\r\n\r\nmoved");
  });
  Exchange x;
  ASSERT_TRUE(x.Open("127.0.0.1", static_cast<INTERNET_PORT>(first.Port()), "GET", "/start", false));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  // Status, headers and body must all come from the second answer; the 302 and its "moved" body
  // stay hidden from the caller.
  EXPECT_EQ(x.Status(), 200u);
  EXPECT_EQ(x.Header(u"X-Final"), "yes");
  EXPECT_FALSE(x.Header(u"Location"));
  std::string body;
  ASSERT_EQ(x.ReadAll(&body), 0u);
  EXPECT_EQ(body, "done");
  std::string head = finalHead.get_future().get();  // the server answered, so it has read it
  EXPECT_EQ(head.rfind("GET /final?x=1 HTTP/1.1\r\n", 0), 0u) << head;
}

class Redirects : public EmulatorTest {
 protected:
  std::string About() { return WithToken("/drive/v2/about"); }
  // ASSERT_TRUE needs a function that returns void. A failure here leaves this helper only, and
  // the test that called it goes on.
  void AddBearer(Exchange& x) {
    std::string auth = "Authorization: Bearer " + Token();
    ASSERT_TRUE(WinHttpAddRequestHeaders(x.request, Utf8ToUtf16(auth).c_str(), static_cast<DWORD>(-1),
                                         WINHTTP_ADDREQ_FLAG_ADD));
  }
  std::vector<emu::LoggedRequest> Log() { return emulator_->RequestLog(); }
};

TEST_F(Redirects, EveryRedirectStatusIsFollowedToARelativeLocation) {
  for (int status : {301, 302, 303, 307, 308}) {
    // The location is a path without scheme or host, so it has to be resolved against the URL of
    // the request. Each round sets its own redirect on the same old path and expects it to be hit
    // once.
    int fault = emulator_->RedirectTo({"GET", "/drive/v2/old"}, status, About());
    Exchange x;
    ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", "/drive/v2/old", true));
    ASSERT_EQ(x.SendAndReceive(), 0u) << status;
    EXPECT_EQ(x.Status(), 200u) << status;
    std::string body;
    ASSERT_EQ(x.ReadAll(&body), 0u);
    // The user's name in the body shows that the about resource answered, which the status alone
    // would not.
    EXPECT_NE(body.find(kUser), std::string::npos) << status << body;
    EXPECT_EQ(emulator_->FaultHits(fault), 1) << status;
  }
}

// A 303 turns the PUT into a GET without a body, so the last two log entries must be the PUT and
// then a GET of length 0.
TEST_F(Redirects, SeeOtherAfterAnUploadIsFetchedWithGet) {
  emulator_->RedirectTo({"PUT", "/upload/elsewhere"}, 303, About());
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "PUT", "/upload/elsewhere", true));
  ASSERT_EQ(x.SendAndReceive("body"), 0u);
  EXPECT_EQ(x.Status(), 200u);
  std::vector<emu::LoggedRequest> log = Log();
  // Guards the index below: with fewer than two entries, the unsigned subtraction would wrap to a
  // huge number.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2].method, "PUT");
  EXPECT_EQ(log.back().method, "GET");
  EXPECT_EQ(log.back().path, "/drive/v2/about");
  EXPECT_EQ(log.back().bodyLength, 0u);
}

// The body went out piece by piece and cannot be sent again by the stand-in: the caller sends it again,
// and it goes where the redirect said.
TEST_F(Redirects, TemporaryRedirectOfAnUploadAsksForTheBodyAgain) {
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "r.pdf", "application/pdf", "old");
  emulator_->RedirectTo({"PUT", "/upload/moved"}, 307, "/upload/drive/v2/files/" + id + "?uploadType=media");
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "PUT", "/upload/moved", true));
  AddBearer(x);
  // The first call sends the body to the old path and ends with the resend error once the 307
  // arrives. The second call on the same handle must go to the new location, and the changed file
  // proves that the body arrived there. The bearer header is added once, before both sends.
  EXPECT_EQ(x.SendAndReceive("new"), ERROR_WINHTTP_RESEND_REQUEST);
  ASSERT_EQ(x.SendAndReceive("new"), 0u);
  EXPECT_EQ(x.Status(), 200u);
  EXPECT_EQ(emulator_->ReadFile(id), "new");
}

TEST_F(Redirects, SecureToPlainIsNotFollowed) {
  // Nothing listens on this port, so following the redirect would end in a connection error.
  // Success with status 302 therefore shows that the caller was given the redirect itself, with
  // its Location unchanged.
  std::string plain = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/plain";
  emulator_->RedirectTo({"GET", "/drive/v2/away"}, 302, plain);
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", "/drive/v2/away", true));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.Status(), 302u);
  EXPECT_EQ(x.Header(u"Location"), plain);
}

TEST_F(Redirects, TenHopsAtMost) {
  // The path redirects to itself, so every hop hits the same fault. The eleventh redirect is
  // received but not followed, which makes 11 hits and an error in place of an answer.
  int fault = emulator_->RedirectTo({"GET", "/drive/v2/loop"}, 302, "/drive/v2/loop", 50);
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", "/drive/v2/loop", true));
  EXPECT_EQ(x.SendAndReceive(), ERROR_WINHTTP_REDIRECT_FAILED);
  EXPECT_EQ(emulator_->FaultHits(fault), 11);  // the request and ten hops
}

// A bearer token must not travel to a host it was not meant for. The log shows the header on the
// request to the first host and its absence on the one to the second. The final status is not
// checked, since only the headers matter here.
TEST_F(Redirects, AnotherHostGetsNoAuthorization) {
  emulator_->RedirectTo({"GET", "/drive/v2/files/moved"}, 302, "https://accounts.google.com/elsewhere");
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", "/drive/v2/files/moved", true));
  AddBearer(x);
  ASSERT_EQ(x.SendAndReceive(), 0u);
  std::vector<emu::LoggedRequest> log = Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_TRUE(HasHeader(log[log.size() - 2], "Authorization"));
  EXPECT_EQ(log.back().path, "/elsewhere");
  EXPECT_FALSE(HasHeader(log.back(), "Authorization"));
}

}  // namespace
}  // namespace nf::test
