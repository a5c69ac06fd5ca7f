// Server authentication as the runner drives it: a 401, the offered schemes, credentials, a resend.
#include <gtest/gtest.h>

#include "tests/unit/winhttp/winhttp_fixture.h"

namespace nf::test {
namespace {

class DigestAuth : public EmulatorTest {
 protected:
  static constexpr const char* kPath = "/sign-in/protected";
  // Returns void because ASSERT_TRUE requires it; a failure there leaves only this helper, and the
  // calling test goes on.
  void OpenRelayRequest(Exchange& x) {
    ASSERT_TRUE(x.Open("reader-signin.nimbusfolio-relays.com", 443, "GET", kPath, true));
  }
};

TEST_F(DigestAuth, ChallengeThenCredentialsOnTheSameHandleSucceeds) {
  // The returned number identifies this rule, so the test can later ask how often it was hit.
  int fault = emulator_->RequireDigest({"GET", kPath}, "ada", "s3cret");
  Exchange x;
  OpenRelayRequest(x);
  ASSERT_EQ(x.SendAndReceive(), 0u);
  ASSERT_EQ(x.Status(), 401u);
  // The server target is 0, so target starts at 99 to show that the query really wrote it.
  DWORD supported = 0, first = 0, target = 99;
  // The schemes come from the challenge of the 401, so this works only after an answer has been
  // received.
  ASSERT_TRUE(WinHttpQueryAuthSchemes(x.request, &supported, &first, &target)) << GetLastError();
  EXPECT_EQ(supported, WINHTTP_AUTH_SCHEME_DIGEST);
  EXPECT_EQ(first, WINHTTP_AUTH_SCHEME_DIGEST);
  EXPECT_EQ(target, WINHTTP_AUTH_TARGET_SERVER);

  // The credentials are stored on the request handle and take effect with the next send; the
  // request is not opened again.
  ASSERT_TRUE(WinHttpSetCredentials(x.request, target, WINHTTP_AUTH_SCHEME_DIGEST, u"ada", u"s3cret", nullptr));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.Status(), 200u);
  EXPECT_GE(emulator_->FaultHits(fault), 1);
}

TEST_F(DigestAuth, WrongPasswordIsALoginFailure) {
  emulator_->RequireDigest({"GET", kPath}, "ada", "s3cret");
  Exchange x;
  OpenRelayRequest(x);
  ASSERT_EQ(x.SendAndReceive(), 0u);
  ASSERT_EQ(x.Status(), 401u);
  ASSERT_TRUE(WinHttpSetCredentials(x.request, WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_DIGEST, u"ada", u"wrong", nullptr));
  // Credentials that were tried and rejected turn into an error of the exchange itself, whereas a
  // 401 without any credentials is a successful exchange with that status.
  EXPECT_EQ(x.SendAndReceive(), ERROR_WINHTTP_LOGIN_FAILURE);
}

TEST_F(DigestAuth, CredentialsForASchemeTheServerDoesNotOfferLeaveThe401) {
  // The runner sets Negotiate first when it has cached credentials; a Digest-only server still says 401.
  emulator_->RequireDigest({"GET", kPath}, "ada", "s3cret");
  Exchange x;
  OpenRelayRequest(x);
  // Set before the first send. Since the server offers only Digest, these credentials do not
  // answer its challenge and the 401 is passed on as a normal result.
  ASSERT_TRUE(WinHttpSetCredentials(x.request, WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_NEGOTIATE, u"ada", u"s3cret", nullptr));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.Status(), 401u);
}

TEST(Credentials, SchemesThatCannotBeUsedAreRefused) {
  HINTERNET session = WinHttpOpen(u"agent", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0);
  HINTERNET connection = WinHttpConnect(session, u"host", 443, 0);
  HINTERNET request = WinHttpOpenRequest(connection, u"GET", u"/", nullptr, nullptr, nullptr, WINHTTP_FLAG_SECURE);
  // No scheme at all, Passport, and a bit above Negotiate's 0x10: each is refused when it is set,
  // before anything is sent.
  for (DWORD scheme : {0u, WINHTTP_AUTH_SCHEME_PASSPORT, 0x20u}) {
    EXPECT_FALSE(WinHttpSetCredentials(request, WINHTTP_AUTH_TARGET_SERVER, scheme, u"u", u"p", nullptr)) << scheme;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  DWORD supported, first, target;
  // This request was never sent, so there is no challenge to read schemes from.
  EXPECT_FALSE(WinHttpQueryAuthSchemes(request, &supported, &first, &target));
  WinHttpCloseHandle(connection);
  WinHttpCloseHandle(session);
  WinHttpCloseHandle(request);
}

}  // namespace
}  // namespace nf::test
