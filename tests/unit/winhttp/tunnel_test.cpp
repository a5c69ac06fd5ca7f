// HTTPS through the user's proxy: the proxy's answer to CONNECT opens the tunnel and is never taken for
// the server's; status, headers and body are the server's own.
#include <gtest/gtest.h>

#include "tests/unit/winhttp/loopback_server.h"
#include "tests/unit/winhttp/winhttp_fixture.h"

namespace nf::test {
namespace {

class Tunnel : public EmulatorTest {
 protected:
  void SetUp() override {
    EmulatorTest::SetUp();
    // A new proxy for each test starts with no recorded request lines and no refusal left over
    // from another test.
    proxy_ = std::make_unique<TinyProxy>(emulator_->Port());
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the proxy goes first, then the base class resets the
    // WinHTTP settings.
    proxy_.reset();
    EmulatorTest::TearDown();
  }
  // Opens x through the proxy by name and, unless bearer is false, adds the account's token as a
  // header. It returns void because the ASSERT macros need that.
  void Open(Exchange& x, const std::string& host, const std::string& verb, const std::string& object,
            bool bearer = true) {
    std::u16string proxy = Utf8ToUtf16("127.0.0.1:" + std::to_string(proxy_->Port()));
    ASSERT_TRUE(x.Open(host, 443, verb, object, true, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy));
    if (!bearer) return;
    std::string auth = "Authorization: Bearer " + Token();
    ASSERT_TRUE(WinHttpAddRequestHeaders(x.request, Utf8ToUtf16(auth).c_str(), static_cast<DWORD>(-1),
                                         WINHTTP_ADDREQ_FLAG_ADD));
  }
  // One tunnel, to where the connect-to map sends the server's name.
  void ExpectOneTunnel() {
    // An ASSERT, since the next line reads the first entry and an empty list has none.
    ASSERT_EQ(proxy_->RequestLines().size(), 1u);
    EXPECT_EQ(proxy_->RequestLines()[0], "CONNECT 127.0.0.1:" + std::to_string(emulator_->Port()) + " HTTP/1.1");
  }
  std::unique_ptr<TinyProxy> proxy_;
};

TEST_F(Tunnel, RefusedUploadIsTheServersRefusal) {
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "t.pdf", "application/pdf", "old");
  // The path is given without the query that the request carries. The returned number is used
  // below to check that the refusal came from the emulator, and exactly once.
  int fault = emulator_->FailWithStatus({"PUT", "/upload/drive/v2/files/" + id}, 403, "insufficientPermissions");
  Exchange x;
  Open(x, "www.googleapis.com", "PUT", "/upload/drive/v2/files/" + id + "?uploadType=media");
  ASSERT_EQ(x.SendAndReceive("new content"), 0u);
  EXPECT_EQ(x.Status(), 403u);
  EXPECT_EQ(x.Header(u"Content-Type"), "application/json; charset=UTF-8");
  std::string body;
  ASSERT_EQ(x.ReadAll(&body), 0u);
  EXPECT_NE(body.find("insufficientPermissions"), std::string::npos) << body;
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
  // The refused upload must leave the stored content as it was.
  EXPECT_EQ(emulator_->ReadFile(id), "old");
  ExpectOneTunnel();
}

TEST_F(Tunnel, MissingDownloadIsTheServers404WithItsHeaders) {
  Exchange x;
  Open(x, "www.googleapis.com", "GET", "/drive/v2/files/no-such-file?alt=media");
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.Status(), 404u);
  EXPECT_EQ(x.Header(u"Content-Type"), "application/json; charset=UTF-8");
  std::optional<std::string> raw = x.HeaderText(WINHTTP_QUERY_RAW_HEADERS_CRLF);
  ASSERT_TRUE(raw);
  // rfind from position 0 can match only at the very start, so a status line of the proxy placed
  // ahead of the server's would fail here.
  EXPECT_EQ(raw->rfind("HTTP/1.1 404 ", 0), 0u) << *raw;
  EXPECT_EQ(raw->find("Connection established"), std::string::npos) << *raw;
  std::string body;
  ASSERT_EQ(x.ReadAll(&body), 0u);
  EXPECT_EQ(x.ContentLength(), static_cast<long long>(body.size()));
  EXPECT_NE(body.find("\"code\""), std::string::npos) << body;
  ExpectOneTunnel();
}

TEST_F(Tunnel, ChallengeIsTheServersAndIsAnsweredThroughTheTunnel) {
  const std::string path = "/sign-in/protected";
  emulator_->RequireDigest({"GET", path}, "ada", "s3cret");
  Exchange x;
  // Opened without a bearer token, so the request brings no credentials and the server has to
  // answer with its challenge.
  Open(x, "reader-signin.nimbusfolio-relays.com", "GET", path, false);
  ASSERT_EQ(x.SendAndReceive(), 0u);
  ASSERT_EQ(x.Status(), 401u);
  std::optional<std::string> challenge = x.Header(u"WWW-Authenticate");
  ASSERT_TRUE(challenge);
  EXPECT_EQ(challenge->rfind("Digest ", 0), 0u) << *challenge;
  // 99 is neither target. The server's target constant is 0, so starting from 0 would let a call
  // that never wrote the value pass the check below.
  DWORD supported = 0, first = 0, target = 99;
  ASSERT_TRUE(WinHttpQueryAuthSchemes(x.request, &supported, &first, &target)) << GetLastError();
  // The value is a bit mask; comparing it whole shows that Digest is the only scheme offered.
  EXPECT_EQ(supported, WINHTTP_AUTH_SCHEME_DIGEST);
  EXPECT_EQ(target, WINHTTP_AUTH_TARGET_SERVER);
  ASSERT_TRUE(WinHttpSetCredentials(x.request, target, WINHTTP_AUTH_SCHEME_DIGEST, u"ada", u"s3cret", nullptr));
  // The same request handle is sent a second time, now with credentials. The single CONNECT
  // checked below shows that both sends shared one tunnel.
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.Status(), 200u);
  ExpectOneTunnel();
}

// A proxy asking for its own credentials is the one answer of the proxy that reaches the caller, as
// a 407 whose schemes are the proxy's.
TEST_F(Tunnel, ProxyAskingForCredentialsIsA407ForTheProxy) {
  // Set before the request is sent, since the tunnel is asked for during the send. The zero
  // Content-Length is why the body read below must come back empty without an error.
  proxy_->RefuseTunnelsWith(
      "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"office\"\r\n"
      "Content-Length: 0\r\n\r\n");
  Exchange x;
  Open(x, "www.googleapis.com", "GET", "/drive/v2/about");
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.Status(), 407u);
  DWORD supported = 0, first = 0, target = 99;
  ASSERT_TRUE(WinHttpQueryAuthSchemes(x.request, &supported, &first, &target)) << GetLastError();
  EXPECT_EQ(supported, WINHTTP_AUTH_SCHEME_BASIC);
  EXPECT_EQ(target, WINHTTP_AUTH_TARGET_PROXY);
  std::string body;
  EXPECT_EQ(x.ReadAll(&body), 0u);
  EXPECT_TRUE(body.empty());
}

// Any other refusal of the tunnel means the server could not be reached.
TEST_F(Tunnel, TunnelRefusedOtherwiseIsAConnectFailure) {
  proxy_->RefuseTunnelsWith("HTTP/1.1 403 Forbidden\r\nContent-Length: 6\r\n\r\nno way");
  Exchange x;
  Open(x, "www.googleapis.com", "GET", "/drive/v2/about");
  // Unlike the 407 above, this answer must surface as an error of the exchange: neither its 403
  // status nor its body may pass for the server's.
  EXPECT_EQ(x.SendAndReceive(), ERROR_WINHTTP_CANNOT_CONNECT);
}

}  // namespace
}  // namespace nf::test
