/*
 * Runs the OAuth flow over HTTPS: authorisation, code exchange, refresh, expiry and revocation,
 * then sign-in steered by browser cookies. A code is taken from a redirect's Location or issued
 * directly by the emulator, exchanged for tokens, and the access token is then tried on a Drive
 * request to see its real effect. The emulator is shared within a suite, so tests issue their own
 * codes and tokens and put back switches that would disturb later ones. A code read from Location
 * is already decoded and must be encoded again before it is sent.
 */
#include <openssl/evp.h>

#include <functional>

#include "emulator/incoming.h"
#include "tests/unit/emulator/emulator_fixture.h"

namespace nf::test {
namespace {

using emu::PercentEncode;

class OAuth : public EmulatorContract {
 protected:
  // The values go into the query as they are given, so a caller has to encode what needs it; extra
  // must begin with "&".
  static std::string AuthorizeTarget(const std::string& clientId, const std::string& redirect, const std::string& extra = "") {
    return "/o/oauth2/auth?client_id=" + clientId + "&redirect_uri=" + redirect + "&scope=" + kScope +
           "&response_type=code&access_type=offline&approval_prompt=force" + extra;
  }
  // The module's form: every parameter in the query of an empty form POST, values as they stand.
  static httplib::Result ExchangeInQuery(const std::string& code, const std::string& secret, const std::string& redirect,
                                         const std::string& extra = "") {
    // Nothing is encoded here. Callers pass the code through PercentEncode first, while the
    // redirect address goes out raw, as in the form this helper imitates.
    return Post(emu::kApiHost, "/oauth2/v3/token?code=" + code + "&client_id=" + Reader().clientId + "&client_secret=" +
                                   secret + "&redirect_uri=" + redirect + "&grant_type=authorization_code" + extra,
                "", "application/x-www-form-urlencoded");
  }
  // Here the parameters go in the body and are encoded. The redirect sent is the client's second
  // registered one, not the relay used for the exchanges.
  static httplib::Result RefreshInBody(const std::string& refreshToken) {
    return Post(emu::kApiHost, "/oauth2/v3/token",
                "refresh_token=" + PercentEncode(refreshToken) + "&client_id=" + Reader().clientId +
                    "&client_secret=" + Reader().secret + "&redirect_uri=" + PercentEncode(Reader().redirectUris[1]) +
                    "&grant_type=refresh_token",
                "application/x-www-form-urlencoded");
  }
  static std::string Relay() { return Reader().redirectUris[0]; }
};

TEST_F(OAuth, ClientsComeFromTheShippedConfiguration) {
  // Checked before the loop because other tests take clients_[1] for the case of a redirect that
  // belongs to another client.
  ASSERT_EQ(clients_.size(), 2u);
  for (const emu::OAuthClient& client : clients_) {
    EXPECT_TRUE(client.clientId.ends_with(".apps.googleusercontent.com")) << client.clientId;
    EXPECT_FALSE(client.secret.empty());
    ASSERT_EQ(client.redirectUris.size(), 2u);
    EXPECT_TRUE(client.redirectUris[0].ends_with("-signin.nimbusfolio-relays.com")) << client.redirectUris[0];
    EXPECT_EQ(client.redirectUris[1], "https://www.kavro.com");
  }
}

TEST_F(OAuth, AuthorisationRedirectsWithACodeThatExchangesOnce) {
  emulator_->SetSignInUser(kAda);
  // The state holds an encoded blank, so the test sees that it comes back with its value intact.
  auto res = Get(emu::kAuthHost, AuthorizeTarget(Reader().clientId, Relay(), "&state=s%20t"));
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 302);
  std::string location = res->get_header_value("Location");
  // The client has decoded the address already.
  ASSERT_EQ(location.rfind(Relay() + "?code=4/", 0), 0u) << location;
  EXPECT_NE(location.find("&state=s t"), std::string::npos) << location;

  size_t start = location.find("code=") + 5;
  // The code runs up to the next "&". Were there none, npos minus start would still be a huge
  // count and substr would take the rest.
  std::string code = location.substr(start, location.find('&', start) - start);
  auto token = ExchangeInQuery(PercentEncode(code), Reader().secret, Relay());
  ASSERT_TRUE(token);
  ASSERT_EQ(token->status, 200) << token->body;
  Json json(token->body);
  EXPECT_EQ(json.Text("token_type"), "Bearer");
  EXPECT_FALSE(json.Text("access_token").empty());
  EXPECT_FALSE(json.Text("refresh_token").empty());
  EXPECT_GT(cJSON_GetNumberValue(json.At("expires_in")), 0);

  // The request is the same to the letter, so the refusal can come only from the code having been
  // used.
  auto again = ExchangeInQuery(PercentEncode(code), Reader().secret, Relay());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 400);
  EXPECT_EQ(Json(again->body).Text("error"), "invalid_grant");
}

// The first three cases have a client or a redirect address that does not check out, so the error
// is answered directly and no Location is sent. In the last two the address is registered for the
// client, and the error travels there in the redirect.
TEST_F(OAuth, AuthorisationRefusals) {
  struct Case {
    const char* name;
    std::string target;
    int status;
    std::string locationPart;  // empty: no redirect at all
  } cases[] = {
      {"unknown client", AuthorizeTarget("nobody.apps.googleusercontent.com", Relay()), 401, ""},
      {"unregistered redirect", AuthorizeTarget(Reader().clientId, "https://evil.example/"), 400, ""},
      {"other client's relay", AuthorizeTarget(Reader().clientId, clients_[1].redirectUris[0]), 400, ""},
      {"response type", "/o/oauth2/auth?client_id=" + Reader().clientId + "&redirect_uri=" + Relay() + "&scope=" + kScope + "&response_type=token", 302, "error=unsupported_response_type"},
      {"scope", "/o/oauth2/auth?client_id=" + Reader().clientId + "&redirect_uri=" + Relay() + "&scope=nonsense&response_type=code", 302, "error=invalid_scope"},
  };
  for (const Case& c : cases) {
    auto res = Get(emu::kAuthHost, c.target);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
    if (c.locationPart.empty()) {
      EXPECT_FALSE(res->has_header("Location")) << c.name;
    } else {
      EXPECT_NE(res->get_header_value("Location").find(c.locationPart), std::string::npos) << c.name;
    }
  }
  emulator_->SetConsentRefused(true);
  auto refused = Get(emu::kAuthHost, AuthorizeTarget(Reader().clientId, Relay()));
  // The switch sits in the shared emulator. It is put back before the assertion, because a failed
  // ASSERT leaves the test at once and later tests would find consent still refused.
  emulator_->SetConsentRefused(false);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->get_header_value("Location"), Relay() + "?error=access_denied");
}

TEST_F(OAuth, TokenEndpointChecksSecretRedirectAndVerifier) {
  std::string code = emulator_->IssueAuthCode(kAda, Reader().clientId);
  auto wrongSecret = ExchangeInQuery(PercentEncode(code), "not-the-secret", Relay());
  ASSERT_TRUE(wrongSecret);
  EXPECT_EQ(wrongSecret->status, 401);
  EXPECT_EQ(Json(wrongSecret->body).Text("error"), "invalid_client");

  // Secret and client are right this time and the redirect belongs to the other client, so the
  // answer names the redirect and not the secret.
  auto wrongRedirect = ExchangeInQuery(PercentEncode(code), Reader().secret, clients_[1].redirectUris[0]);
  ASSERT_TRUE(wrongRedirect);
  EXPECT_EQ(wrongRedirect->status, 400);
  EXPECT_EQ(Json(wrongRedirect->body).Text("error"), "redirect_uri_mismatch");

  // PKCE: the verifier must hash to the challenge given at authorisation.
  std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
  // This is the verifier's SHA-256 in the URL form of Base64 without padding: 32 bytes give 43
  // characters.
  std::string challenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
  std::string pkceCode = emulator_->IssueAuthCode(kAda, Reader().clientId, "", challenge);
  // A missing verifier must fail like a wrong one, or the challenge could be passed over by
  // leaving the parameter out. Both tries come before the good exchange of the same code, so a
  // failed verifier must not use the code up.
  for (const std::string& wrong : {std::string(), std::string("&code_verifier=wrong-verifier")}) {
    auto res = ExchangeInQuery(PercentEncode(pkceCode), Reader().secret, Relay(), wrong);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(Json(res->body).Text("error"), "invalid_grant");
  }
  auto good = ExchangeInQuery(PercentEncode(pkceCode), Reader().secret, Relay(), "&code_verifier=" + verifier);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->status, 200) << good->body;
}

TEST_F(OAuth, RefreshGivesANewAccessTokenUntilRevoked) {
  // Issues the pair directly, without the sign-in pages, since only the refresh is under test.
  emu::TokenPair pair = emulator_->IssueTokens(kAda, Reader().clientId);
  auto refreshed = RefreshInBody(pair.refreshToken);
  ASSERT_TRUE(refreshed);
  ASSERT_EQ(refreshed->status, 200) << refreshed->body;
  Json json(refreshed->body);
  std::string fresh = json.Text("access_token");
  EXPECT_FALSE(fresh.empty());
  // At tells an absent member from an empty one, which Text cannot. The client has to go on using
  // the refresh token it holds.
  EXPECT_EQ(json.At("refresh_token"), nullptr);
  auto about = Get(emu::kApiHost, "/drive/v2/about?access_token=" + fresh);
  ASSERT_TRUE(about);
  EXPECT_EQ(about->status, 200);

  emulator_->RevokeToken(pair.refreshToken);
  auto revoked = RefreshInBody(pair.refreshToken);
  ASSERT_TRUE(revoked);
  EXPECT_EQ(revoked->status, 400);
  EXPECT_EQ(Json(revoked->body).Text("error"), "invalid_grant");
  // The access token worked a moment ago and has not been revoked by name; it ends because the
  // refresh token it came from was revoked.
  auto after = Get(emu::kApiHost, "/drive/v2/about?access_token=" + fresh);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 401);
}

// Google issues a refresh token only to a client that asked for offline access.
TEST_F(OAuth, RefreshTokenOnlyForOfflineAccess) {
  emulator_->SetSignInUser(kAda);
  // Signs in with the given access_type and returns the code ready for a query. It returns an
  // empty string when there was no answer or no code in Location, and the loop below then fails
  // with the case's name.
  auto codeFrom = [&](const std::string& accessType) {
    auto res = Get(emu::kAuthHost, "/o/oauth2/auth?client_id=" + Reader().clientId + "&redirect_uri=" + Relay() +
                                       "&scope=" + kScope + "&response_type=code" + accessType);
    std::string location = res ? res->get_header_value("Location") : "";
    size_t start = location.find("code=");
    if (start == std::string::npos) return std::string();
    start += 5;
    return PercentEncode(location.substr(start, location.find('&', start) - start));
  };
  struct Case {
    const char* name;
    std::string code;
    // Whether the exchange must answer with a refresh token.
    bool refresh;
  } cases[] = {
      {"offline", codeFrom("&access_type=offline"), true},
      {"online", codeFrom("&access_type=online"), false},
      {"default", codeFrom(""), false},
      {"issued offline", PercentEncode(emulator_->IssueAuthCode(kAda, Reader().clientId)), true},
      {"issued online", PercentEncode(emulator_->IssueAuthCode(kAda, Reader().clientId, "", "", "S256", false)), false},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.code.empty()) << c.name;
    auto res = ExchangeInQuery(c.code, Reader().secret, Relay());
    ASSERT_TRUE(res) << c.name;
    ASSERT_EQ(res->status, 200) << c.name << "\n" << res->body;
    Json json(res->body);
    EXPECT_EQ(json.At("refresh_token") != nullptr, c.refresh) << c.name;
    // Online access lacks the refresh token only; its access token must work like the others.
    auto about = Get(emu::kApiHost, "/drive/v2/about?access_token=" + json.Text("access_token"));
    ASSERT_TRUE(about) << c.name;
    EXPECT_EQ(about->status, 200) << c.name;
  }
  // An unknown access type is refused through the redirect and is not taken for the default.
  auto bad = Get(emu::kAuthHost, "/o/oauth2/auth?client_id=" + Reader().clientId + "&redirect_uri=" + Relay() +
                                     "&scope=" + kScope + "&response_type=code&access_type=sometimes");
  ASSERT_TRUE(bad);
  EXPECT_NE(bad->get_header_value("Location").find("error=invalid_request"), std::string::npos);

  // The newer token address answers as the older one does.
  std::string code = emulator_->IssueAuthCode(kAda, Reader().clientId);
  // Parameters go in the body here, and the code was issued as offline, so a refresh token is
  // expected as well.
  auto newer = Post(emu::kOAuthHost, "/token",
                    "code=" + PercentEncode(code) + "&client_id=" + Reader().clientId + "&client_secret=" +
                        Reader().secret + "&redirect_uri=" + PercentEncode(Relay()) + "&grant_type=authorization_code",
                    "application/x-www-form-urlencoded");
  ASSERT_TRUE(newer);
  EXPECT_EQ(newer->status, 200) << newer->body;
  EXPECT_FALSE(Json(newer->body).Text("refresh_token").empty());
}

// Revocation over HTTP ends the whole grant, whichever of its tokens is sent and however.
TEST_F(OAuth, RevocationOverHttpEndsTheGrant) {
  struct Case {
    const char* name;
    // Picks which token of the pair is sent for revocation; the outcome has to be the same for
    // both.
    bool byAccessToken;
    std::function<httplib::Result(const std::string&)> revoke;
  } cases[] = {
      {"form", false, [](const std::string& t) { return Post(emu::kOAuthHost, "/revoke", "token=" + PercentEncode(t), "application/x-www-form-urlencoded"); }},
      {"query", false, [](const std::string& t) { return Post(emu::kOAuthHost, "/revoke?token=" + PercentEncode(t), "", "application/x-www-form-urlencoded"); }},
      {"access token", true, [](const std::string& t) { return Post(emu::kOAuthHost, "/revoke", "token=" + PercentEncode(t), "application/x-www-form-urlencoded"); }},
      {"older address", false, [](const std::string& t) { return Post(emu::kAuthHost, "/o/oauth2/revoke?token=" + PercentEncode(t), "", "application/x-www-form-urlencoded"); }},
      {"older address, GET", true, [](const std::string& t) { return Get(emu::kAuthHost, "/o/oauth2/revoke?token=" + PercentEncode(t)); }},
  };
  for (const Case& c : cases) {
    // Each case ends its grant for good, so each needs a new one.
    emu::TokenPair pair = emulator_->IssueTokens(kAda, Reader().clientId);
    auto refreshed = RefreshInBody(pair.refreshToken);
    ASSERT_TRUE(refreshed) << c.name;
    // A second access token of the same grant, never sent for revocation itself, shows that the
    // whole grant ends and not just the token named.
    std::string second = Json(refreshed->body).Text("access_token");
    // Emptied so that the loop below sees the revocation request and not the requests before it.
    emulator_->ClearRequestLog();
    auto res = c.revoke(c.byAccessToken ? pair.accessToken : pair.refreshToken);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, 200) << c.name << "\n" << res->body;
    for (const emu::LoggedRequest& entry : emulator_->RequestLog()) {
      // Some cases carry the token in the query, and the log must not keep it there. The search
      // uses the encoded form because that is how it was sent.
      EXPECT_EQ(entry.query.find(PercentEncode(c.byAccessToken ? pair.accessToken : pair.refreshToken)), std::string::npos) << c.name;
    }

    auto refresh = RefreshInBody(pair.refreshToken);
    ASSERT_TRUE(refresh) << c.name;
    EXPECT_EQ(refresh->status, 400) << c.name;
    EXPECT_EQ(Json(refresh->body).Text("error"), "invalid_grant") << c.name;
    for (const std::string& access : {pair.accessToken, second}) {
      auto about = Get(emu::kApiHost, "/drive/v2/about", Bearer(access));
      ASSERT_TRUE(about) << c.name;
      EXPECT_EQ(about->status, 401) << c.name;
    }
    // This sends the refresh token even where the access token did the revoking. It must be
    // unknown by now, which gives invalid_token and not a second success.
    auto again = c.revoke(pair.refreshToken);
    ASSERT_TRUE(again) << c.name;
    EXPECT_EQ(again->status, 400) << c.name;
    EXPECT_EQ(Json(again->body).Text("error"), "invalid_token") << c.name;
  }
  auto missing = Post(emu::kOAuthHost, "/revoke", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 400);
  EXPECT_EQ(Json(missing->body).Text("error"), "invalid_request");
  // The newer address takes no GET, while the older one does, as the last case in the table shows.
  auto wrongMethod = Get(emu::kOAuthHost, "/revoke?token=x");
  ASSERT_TRUE(wrongMethod);
  EXPECT_EQ(wrongMethod->status, 405);
  // The direct call reports an unknown token by returning false.
  EXPECT_FALSE(emulator_->RevokeToken("ya29.never-issued"));
}

TEST_F(OAuth, ExpiredAccessTokenGetsGooglesAuthError) {
  // The token must be issued before the expiry call, which acts on tokens that exist by then.
  std::string token = AdaToken();
  emulator_->ExpireAccessTokens();
  auto res = Get(emu::kApiHost, "/drive/v2/about", Bearer(token));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 401);
  Json json(res->body);
  EXPECT_EQ(json.Text("error.errors.0.reason"), "authError");
  EXPECT_EQ(cJSON_GetNumberValue(json.At("error.code")), 401);
  EXPECT_NE(res->get_header_value("WWW-Authenticate").find("Bearer"), std::string::npos);
  // Sending no token at all has a reason of its own, "required", so a client can tell it from a
  // token that has run out.
  auto none = Get(emu::kApiHost, "/drive/v2/about");
  ASSERT_TRUE(none);
  EXPECT_EQ(Json(none->body).Text("error.errors.0.reason"), "required");
}

}  // namespace
}  // namespace nf::test

namespace nf::test {
namespace {

// Makes the challenge for a verifier: SHA-256, then Base64 in the URL alphabet without padding.
// Authorize sends the result, and the emulator compares it with the verifier at the exchange.
std::string S256Of(const std::string& verifier) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
  // Base64 takes 4 characters for every 3 bytes begun, and EVP_EncodeBlock also writes a closing
  // NUL. For 32 bytes that is 4 * 11 + 1 = 45; the returned length cuts it to 44, and dropping the
  // one "=" leaves 43.
  std::string out(4 * ((length + 2) / 3) + 1, '\0');
  out.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, static_cast<int>(length))));
  // "+" and "/" have meanings of their own in an address, so the URL alphabet uses "-" and "_" in
  // their place.
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

// Finds a parameter's value without decoding it. The "?" or "&" before the name keeps "code" from
// matching the end of a longer name. An absent parameter and an empty one both give an empty
// string.
std::string ParamOf(const std::string& location, const std::string& name) {
  size_t start = location.find("?" + name + "=");
  if (start == std::string::npos) start = location.find("&" + name + "=");
  if (start == std::string::npos) return "";
  // Skips the separator, the name and "=". For "code" in "?code=ab&state=s" start moves from 0 to
  // 6, the "&" is at 8, and the two characters "ab" are returned.
  start += name.size() + 2;
  return location.substr(start, location.find('&', start) - start);
}

// Unlike the tests above, the account and the consent come from cookies sent with the request, not
// from switches on the emulator.
class BrowserSignIn : public EmulatorContract {
 protected:
  static std::string Relay() { return Reader().redirectUris[0]; }
  // The bare host name, to be sent as the Host header when a test plays the browser following the
  // redirect to the relay.
  static std::string RelayHost() { return Relay().substr(std::string("https://").size()); }
  // The state and the challenge method are fixed here, so tests vary just the cookies and the
  // challenge, and compare the returned state with the same literal.
  static httplib::Result Authorize(const std::string& cookies, const std::string& challenge) {
    return Get(emu::kAuthHost,
               "/o/oauth2/auth?client_id=" + Reader().clientId + "&redirect_uri=" + PercentEncode(Relay()) +
                   "&scope=" + PercentEncode(kScope) +
                   "&response_type=code&access_type=offline&approval_prompt=force&state=St4te-of-this-wait" +
                   "&code_challenge=" + challenge + "&code_challenge_method=S256",
               {{"Cookie", cookies}});
  }
  // Sends the plain code and encodes it itself, so callers must not encode it first, unlike with
  // ExchangeInQuery.
  static httplib::Result Exchange(const std::string& code, const std::string& verifier) {
    return Post(emu::kApiHost, "/oauth2/v3/token",
                "code=" + PercentEncode(code) + "&client_id=" + Reader().clientId + "&client_secret=" +
                    Reader().secret + "&redirect_uri=" + PercentEncode(Relay()) +
                    "&grant_type=authorization_code&code_verifier=" + verifier,
                "application/x-www-form-urlencoded");
  }
};

// The browser's session picks the account; the code holds '/', '+' and '%', the state comes back, the
// relay answers with the whole address it was sent to, and only the right verifier exchanges the code.
TEST_F(BrowserSignIn, ConsentAsAnAccountThroughTheRelay) {
  const std::string verifier = "a-verifier-of-forty-three-characters-0123456";
  // Bob is chosen through the cookie, and the last check of the test finds him as the owner of the
  // resulting token.
  auto res = Authorize("emu_account=" + PercentEncode(kBob) + "; emu_consent=allow", S256Of(verifier));
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 302);
  const std::string location = res->get_header_value("Location");
  ASSERT_EQ(location.rfind(Relay() + "?code=", 0), 0u) << location;
  EXPECT_EQ(ParamOf(location, "state"), "St4te-of-this-wait");
  // The test's client has decoded the header once already.
  const std::string code = ParamOf(location, "code");
  // These three characters change or break the code when it is encoded or decoded once too often
  // or too seldom, so a code holding them brings such a mistake to light.
  for (char c : {'/', '+', '%'}) EXPECT_NE(code.find(c), std::string::npos) << c;

  // The log should hold only the visit to the relay when it is searched below.
  emulator_->ClearRequestLog();
  const std::string relayTarget = "/?code=" + PercentEncode(code) + "&state=St4te-of-this-wait";
  auto relay = Get(RelayHost(), relayTarget);
  ASSERT_TRUE(relay);
  EXPECT_EQ(relay->status, 200);
  // The test's client decodes header values on arrival, so the expected address is decoded in the
  // same way before the comparison.
  EXPECT_EQ(relay->get_header_value(emu::kRelayAddressHeader), emu::PercentDecode(Relay() + relayTarget, false));
  // The page shown in the browser must not display the code.
  EXPECT_EQ(relay->body.find(code), std::string::npos);
  for (const emu::LoggedRequest& entry : emulator_->RequestLog()) {
    // The relay's query held both the state and the code, yet neither may remain in the log.
    EXPECT_EQ(entry.query.find("St4te"), std::string::npos) << entry.query;
    EXPECT_EQ(entry.query.find(PercentEncode(code)), std::string::npos) << entry.query;
  }

  // The wrong verifier goes first, and the same code then succeeds with the right one, so a
  // refused try leaves the code valid.
  auto wrong = Exchange(code, "another-verifier-of-forty-three-characters-01");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 400);
  EXPECT_EQ(Json(wrong->body).Text("error"), "invalid_grant");
  auto good = Exchange(code, verifier);
  ASSERT_TRUE(good);
  ASSERT_EQ(good->status, 200) << good->body;
  auto about = Get(emu::kApiHost, "/drive/v2/about", Bearer(Json(good->body).Text("access_token")));
  ASSERT_TRUE(about);
  EXPECT_EQ(Json(about->body).Text("user.emailAddress"), kBob);
}

TEST_F(BrowserSignIn, DenyOrAnUnknownAccountRedirectsWithAnErrorAndTheState) {
  // The first case names a known account and denies consent. The second names an account the
  // emulator was never given and sends no consent cookie; both must end in the same error.
  for (const std::string& cookies : {std::string("emu_account=") + PercentEncode(kAda) + "; emu_consent=deny",
                                     std::string("emu_account=nobody%40example.com")}) {
    // The verifier can be anything here, since no code is issued and so nothing gets exchanged.
    auto res = Authorize(cookies, S256Of("v"));
    ASSERT_TRUE(res) << cookies;
    ASSERT_EQ(res->status, 302) << cookies;
    const std::string location = res->get_header_value("Location");
    EXPECT_EQ(ParamOf(location, "error"), "access_denied") << location;
    // The state must come back with errors too, or the waiting side could not match the refusal to
    // its own request.
    EXPECT_EQ(ParamOf(location, "state"), "St4te-of-this-wait") << location;
    EXPECT_EQ(ParamOf(location, "code"), "") << location;
  }
}

}  // namespace
}  // namespace nf::test
