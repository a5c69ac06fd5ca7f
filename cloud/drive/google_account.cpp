// The wrappers of the sign-in road: token exchange and refresh, the root folder and the account.
#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "cloud/http/http_url.h"
#include "cloud/http/percent_codec.h"
#include "core/lifecycle/app.h"

namespace {
// Joined anew on each call from two application fields, so a change to either one takes effect in
// the next token request.
std::u16string ClientId() { return theApp.m_googleClientId + theApp.m_clientIdSuffix; }

// Writes the answer only after a successful request. Both token functions pass a local set and
// copy from it afterwards, so a failed exchange or refresh leaves the tokens the caller already
// holds as they were.
bool RunTokenRequest(const std::u16string& form, COAuthTokenSet& answer) {
  CHttpUrl url(kGoogleAddresses.Token().c_str());
  CGoogleDocsGetTokenCmd command(&url, form);
  command.Execute();
  if (command.Failed()) return false;
  answer = command.m_tokens;
  return true;
}
}  // namespace

int ExchangeAuthorizationCode(const std::u16string& code, COAuthTokenSet& tokens, const std::u16string& codeVerifier) {
  // The code arrives still percent-encoded from the redirect address.
  COAuthTokenSet answer;
  if (!RunTokenRequest(
          TokenExchangeForm(FormDecode(code), ClientId(), theApp.m_googleClientSecret, theApp.m_signInRelayUrl,
                            codeVerifier),
          answer)) {
    return 0;
  }
  tokens.m_tokenType = answer.m_tokenType;
  tokens.m_expiresIn = answer.m_expiresIn;
  tokens.m_accessToken = answer.m_accessToken;
  tokens.m_refreshToken = answer.m_refreshToken;
  return 1;
}

int RefreshAccessToken(const std::u16string& refreshToken, COAuthTokenSet& tokens) {
  COAuthTokenSet answer;
  if (!RunTokenRequest(
          TokenRefreshForm(refreshToken, ClientId(), theApp.m_googleClientSecret, theApp.m_refreshRedirectUrl),
          answer)) {
    return 0;
  }
  // The refresh token in the caller's set is deliberately not copied: OAuth lets a refresh answer
  // leave it out, and copying the field regardless could replace a working token with empty text.
  tokens.m_tokenType = answer.m_tokenType;
  tokens.m_expiresIn = answer.m_expiresIn;
  tokens.m_accessToken = answer.m_accessToken;
  return 1;
}

// Returns 1 with the folder filled in, or 0 with it untouched, because Assign runs after the
// failure check.
int GetRootFolder(const std::u16string& accessToken, CDriveFileFields& out) {
  CHttpUrl url(kGoogleAddresses.Root().c_str());
  CGoogleDocsGetDircetoryCmd command(&url, accessToken);
  command.Execute();
  if (command.Failed()) return 0;
  out.Assign(command.m_folder);
  return 1;
}

int GetAccountEmail(const std::u16string& accessToken, std::u16string& out) {
  CHttpUrl url(kGoogleAddresses.About().c_str());
  CGoogleDocsGetAboutCmd command(&url, accessToken);
  command.Execute();
  if (command.Failed()) return 0;
  out = command.m_email;
  return 1;
}
