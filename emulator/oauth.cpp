/*
 * Keeps OAuth clients, codes and tokens in maps and answers the authorisation, token and
 * revocation requests from them. Authorize turns a browser request into a code; Token checks the
 * client and hands over to ExchangeCode or Refresh, which both mint through IssueLocked. An access
 * token entry stores the refresh token it was issued under, and that string ties a grant together
 * for RevokeLocked. One mutex guards the maps and the lifetime. FindClient, IssueLocked and
 * RevokeLocked do not lock, so their caller must hold it; the mutex is not recursive, so methods
 * that lock must be called without it.
 */
#include "emulator/oauth.h"
#include "emulator/record_files.h"
#include "emulator/text_util.h"

#include <cjson/cJSON.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

namespace nf::emu {
namespace {

// EVP_EncodeBlock writes padded base64 and a closing NUL, hence the extra byte, which the resize
// to n drops again. 32 bytes need 4 * 11 + 1 = 45, give n = 44 and lose one '=', leaving 43
// characters.
std::string Base64Url(const unsigned char* data, size_t length) {
  std::string out(4 * ((length + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(length));
  out.resize(static_cast<size_t>(n));
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

// The argument counts random bytes, not characters: 30 bytes become a word of 40 characters, 40
// bytes one of 54.
std::string RandomWord(size_t bytes) {
  std::string raw(bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes));
  return Base64Url(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// Encodes the raw digest, not its hex form, so that ExchangeCode can compare the result directly
// with the challenge the client sent.
std::string S256(const std::string& verifier) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
  return Base64Url(digest, length);
}

// True when each word of the space-separated list is known exactly and there is at least one.
// Double spaces are skipped, so "email  profile" passes; an empty or blank scope fails because
// nothing was seen.
bool KnownScope(const std::string& scope) {
  static const char* kScopes[] = {"https://www.googleapis.com/auth/drive", "https://www.googleapis.com/auth/drive.file",
                                  "https://www.googleapis.com/auth/drive.readonly",
                                  "https://www.googleapis.com/auth/userinfo.email",
                                  "https://www.googleapis.com/auth/userinfo.profile", "email", "profile", "openid"};
  size_t start = 0;
  bool any = false;
  while (start < scope.size()) {
    size_t end = scope.find(' ', start);
    if (end == std::string::npos) end = scope.size();
    std::string one = scope.substr(start, end - start);
    if (!one.empty()) {
      if (std::none_of(std::begin(kScopes), std::end(kScopes), [&](const char* s) { return one == s; })) return false;
      any = true;
    }
    start = end + 1;
  }
  return any;
}

// The query must arrive escaped, since it is appended as it stands. "/cb" with "code=x" gives
// "/cb?code=x", while "/cb?a=1" gives "/cb?a=1&code=x".
std::string WithQuery(const std::string& address, const std::string& query) {
  return address + (address.find('?') == std::string::npos ? "?" : "&") + query;
}

Answer Redirect(const std::string& location) {
  Answer answer;
  answer.status = 302;
  answer.contentType = "text/html; charset=UTF-8";
  answer.headers.emplace_back("Location", location);
  answer.body = "<HTML><BODY>Moved</BODY></HTML>\n";
  return answer;
}

}  // namespace

// A client with an id already present replaces the earlier one.
void OAuthService::AddClient(OAuthClient client) {
  RecordSecret(kSecretClientSecret, client.secret);
  std::lock_guard<std::mutex> lock(mutex_);
  clients_[client.clientId] = std::move(client);
}

// The pointer leads into clients_, so it is good only while the caller holds mutex_. Authorize and
// Token copy the client before they let go.
const OAuthClient* OAuthService::FindClient(const std::string& id) const {
  auto it = clients_.find(id);
  return it == clients_.end() ? nullptr : &it->second;
}

std::string OAuthService::IssueCode(const std::string& email, const std::string& clientId, const std::string& redirectUri,
                                    const std::string& scope, const std::string& challenge, const std::string& method,
                                    bool offline) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Google's codes start with "4/" and so need escaping in a redirect; '+' and a '%' sequence as well
  // show whether a client decodes the code once (and only once) before encoding it again.
  std::string code = "4/0Emu+" + RandomWord(30) + "%2F";
  // The values fill Code by position and must follow the order of its fields; the last two are
  // offline and used. Entries are never erased, so a code sent a second time is still found and
  // refused as used.
  codes_[code] = {email, clientId, redirectUri, scope, challenge, method, Clock::now() + std::chrono::minutes(10),
                  offline, false};
  RecordSecret(kSecretCode, code);
  return code;
}

TokenPair OAuthService::IssueLocked(const std::string& email, const std::string& clientId, const std::string& scope,
                                    const std::string& refreshToken, bool withRefresh) {
  TokenPair pair;
  pair.refreshToken = refreshToken;
  // Refresh passes its own token in, so this block is skipped and the new access token joins the
  // existing grant.
  if (pair.refreshToken.empty() && withRefresh) {
    pair.refreshToken = "1//0eEmu" + RandomWord(36);
    refreshTokens_[pair.refreshToken] = {email, clientId, scope, false};
    RecordSecret(kSecretRefreshToken, pair.refreshToken);
  }
  pair.accessToken = "ya29.Emu" + RandomWord(40);
  RecordSecret(kSecretAccessToken, pair.accessToken);
  // The expiry is fixed here, so a later SetAccessTokenLifetime leaves this token alone. The
  // stored refresh token lets RevokeLocked find the token again; it stays empty for an online
  // grant.
  accessTokens_[pair.accessToken] = {email, clientId, pair.refreshToken, Clock::now() + lifetime_};
  return pair;
}

// Starts a new grant with a refresh token, without a code and without checking that the client or
// scope is known.
TokenPair OAuthService::IssueTokens(const std::string& email, const std::string& clientId, const std::string& scope) {
  std::lock_guard<std::mutex> lock(mutex_);
  return IssueLocked(email, clientId, scope, "", true);
}

std::string OAuthService::UserOfAccessToken(const std::string& token) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accessTokens_.find(token);
  // The moment of expiry already counts as expired. ExpireAccessTokens relies on this: it sets the
  // expiry to the present, and the steady clock never runs back.
  if (it == accessTokens_.end() || Clock::now() >= it->second.expires) return "";
  return it->second.email;
}

void OAuthService::SetAccessTokenLifetime(std::chrono::seconds lifetime) {
  std::lock_guard<std::mutex> lock(mutex_);
  lifetime_ = lifetime;
}

// Refresh tokens stay untouched, so a client can still get a new access token afterwards.
void OAuthService::ExpireAccessTokens() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [token, access] : accessTokens_) access.expires = Clock::now();
}

// Takes either kind of token. A live access token leads to its refresh token, which is then marked
// revoked and loses its remaining access tokens. The refresh entry itself stays, so a second
// revocation finds the mark and returns false. An expired access token returns false and leaves
// its grant as it was.
bool OAuthService::RevokeLocked(const std::string& token) {
  std::string grant = token;
  auto access = accessTokens_.find(token);
  if (access != accessTokens_.end()) {
    if (Clock::now() >= access->second.expires) return false;
    // Copied before the erase, which destroys the entry that holds it.
    grant = access->second.refreshToken;
    accessTokens_.erase(access);
    if (grant.empty()) return true;  // an online grant has nothing more
  }
  auto refresh = refreshTokens_.find(grant);
  if (refresh == refreshTokens_.end() || refresh->second.revoked) return false;
  refresh->second.revoked = true;
  // An online token has an empty refreshToken and cannot match, as grant is a key of
  // refreshTokens_ by now and those are never empty.
  std::erase_if(accessTokens_, [&](const auto& entry) { return entry.second.refreshToken == grant; });
  return true;
}

bool OAuthService::Revoke(const std::string& token) {
  std::lock_guard<std::mutex> lock(mutex_);
  return RevokeLocked(token);
}

// The order of the checks decides where an error goes. Until the client and its redirect address
// are confirmed, errors are shown as a page; after that they travel to the client's address with
// its state.
Answer OAuthService::Authorize(const Incoming& request, const std::string& signedInUser, bool refused) {
  std::string clientId = request.Param("client_id");
  std::string redirectUri = request.Param("redirect_uri");
  std::string state = request.Param("state");
  OAuthClient client;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const OAuthClient* found = FindClient(clientId);
    if (!found) return PageAnswer(401, "Error 401: invalid_client", "The OAuth client was not found.");
    // A copy lets the lock end here, which it must: IssueCode below locks the same mutex.
    client = *found;
  }
  // Without a registered redirect address nothing may be sent anywhere: the error stays on Google's page.
  if (std::find(client.redirectUris.begin(), client.redirectUris.end(), redirectUri) == client.redirectUris.end()) {
    return PageAnswer(400, "Error 400: redirect_uri_mismatch", "The redirect URI in the request does not match the ones authorized for the OAuth client.");
  }
  std::string stateSuffix = state.empty() ? "" : "&state=" + PercentEncode(state);
  // The error names are plain words and need no escaping; a refusal with state "abc" ends in
  // "error=access_denied&state=abc".
  auto fail = [&](const std::string& error) { return Redirect(WithQuery(redirectUri, "error=" + error + stateSuffix)); };
  if (request.Param("response_type") != "code") return fail("unsupported_response_type");
  std::string scope = request.Param("scope");
  if (!KnownScope(scope)) return fail("invalid_scope");
  std::string challenge = request.Param("code_challenge");
  std::string method = request.Param("code_challenge_method");
  // A challenge without a method means "plain", the standard's default. Without a challenge the
  // method is not checked at all.
  if (!challenge.empty() && method.empty()) method = "plain";
  if (!challenge.empty() && method != "S256" && method != "plain") return fail("invalid_request");
  // Refresh tokens are for offline access only; online is the default.
  std::string accessType = request.Param("access_type");
  if (!accessType.empty() && accessType != "online" && accessType != "offline") return fail("invalid_request");
  // Comes last, so a malformed request reports its own error even when the person refuses.
  if (refused || signedInUser.empty()) return fail("access_denied");
  std::string code = IssueCode(signedInUser, clientId, redirectUri, scope, challenge, method, accessType == "offline");
  // The code holds a literal "%2F", which has to travel as "%252F" so that one decoding at the
  // client gives back the stored key.
  return Redirect(WithQuery(redirectUri, "code=" + PercentEncode(code) + stateSuffix + "&scope=" + PercentEncode(scope)));
}

// The client's id and secret are checked before the grant type, so a wrong secret gives 401 even
// when grant_type is missing. The lock ends before ExchangeCode or Refresh, which take it
// themselves.
Answer OAuthService::Token(const Incoming& request) {
  std::string clientId = request.Param("client_id");
  std::string secret = request.Param("client_secret");
  OAuthClient client;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const OAuthClient* found = FindClient(clientId);
    if (!found || found->secret != secret) return OAuthError(401, "invalid_client", "Unauthorized");
    client = *found;
  }
  std::string grant = request.Param("grant_type");
  if (grant == "authorization_code") return ExchangeCode(request, client);
  if (grant == "refresh_token") return Refresh(request, client);
  if (grant.empty()) return OAuthError(400, "invalid_request", "Missing required parameter: grant_type");
  return OAuthError(400, "unsupported_grant_type", "Invalid grant_type: " + grant);
}

namespace {

std::string TokenJson(const TokenPair& pair, std::chrono::seconds lifetime, const std::string& scope, bool withRefresh) {
  cJSON* json = cJSON_CreateObject();
  cJSON_AddStringToObject(json, "access_token", pair.accessToken.c_str());
  cJSON_AddNumberToObject(json, "expires_in", static_cast<double>(lifetime.count()));
  // For an online grant or a refresh the member is left out, not sent empty.
  if (withRefresh) cJSON_AddStringToObject(json, "refresh_token", pair.refreshToken.c_str());
  cJSON_AddStringToObject(json, "scope", scope.c_str());
  cJSON_AddStringToObject(json, "token_type", "Bearer");
  return PrintAndFree(json);
}

}  // namespace

// A failed check leaves the code unused, so the client may try again until it expires. A code that
// belongs to another client gets the same answer as an unknown one.
Answer OAuthService::ExchangeCode(const Incoming& request, const OAuthClient& client) {
  // Whatever the client proves its code with stays its secret, sent with a good code or not.
  RecordSecret(kSecretVerifier, request.Param("code_verifier"));
  std::string codeText = request.Param("code");
  if (codeText.empty()) return OAuthError(400, "invalid_request", "Missing required parameter: code");
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = codes_.find(codeText);
  if (it == codes_.end() || it->second.clientId != client.clientId) return OAuthError(400, "invalid_grant", "Malformed auth code.");
  Code& code = it->second;
  if (code.used || Clock::now() >= code.expires) return OAuthError(400, "invalid_grant", "Bad Request");
  if (request.Param("redirect_uri") != code.redirectUri) return OAuthError(400, "redirect_uri_mismatch", "Bad Request");
  if (!code.challenge.empty()) {
    std::string verifier = request.Param("code_verifier");
    if (verifier.empty()) return OAuthError(400, "invalid_grant", "Missing code verifier.");
    // Whatever is not "S256" is compared as plain text, including an empty method given straight
    // to IssueCode.
    std::string computed = code.method == "S256" ? S256(verifier) : verifier;
    if (computed != code.challenge) return OAuthError(400, "invalid_grant", "Invalid code verifier.");
  }
  // Set only after the last check, and under the same lock as the lookup, so of two exchanges at
  // once just one gets tokens.
  code.used = true;
  TokenPair pair = IssueLocked(code.email, client.clientId, code.scope, "", code.offline);
  return JsonAnswer(200, TokenJson(pair, lifetime_, code.scope, code.offline));
}

Answer OAuthService::Refresh(const Incoming& request, const OAuthClient& client) {
  std::string token = request.Param("refresh_token");
  if (token.empty()) return OAuthError(400, "invalid_request", "Missing required parameter: refresh_token");
  // The address is optional in a refresh, but one that is sent must be registered for the client.
  if (request.HasParam("redirect_uri")) {
    const std::string redirect = request.Param("redirect_uri");
    if (std::find(client.redirectUris.begin(), client.redirectUris.end(), redirect) == client.redirectUris.end()) {
      return OAuthError(400, "redirect_uri_mismatch", "Bad Request");
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = refreshTokens_.find(token);
  if (it == refreshTokens_.end() || it->second.revoked || it->second.clientId != client.clientId) {
    return OAuthError(400, "invalid_grant", "Token has been expired or revoked.");
  }
  // The refresh token stays valid and is not replaced. The scope is the one stored with the grant;
  // a scope in the request is not read.
  TokenPair pair = IssueLocked(it->second.email, client.clientId, it->second.scope, token, true);
  return JsonAnswer(200, TokenJson(pair, lifetime_, it->second.scope, false));
}

// The token alone is enough here: no client id or secret is asked for. It calls RevokeLocked since
// it already holds the lock that Revoke would take.
Answer OAuthService::RevokeRequest(const Incoming& request) {
  std::string token = request.Param("token");
  if (token.empty()) return OAuthError(400, "invalid_request", "Bad Request");
  std::lock_guard<std::mutex> lock(mutex_);
  if (!RevokeLocked(token)) return OAuthError(400, "invalid_token", "Token expired or revoked");
  return JsonAnswer(200, "{}");
}

}  // namespace nf::emu
