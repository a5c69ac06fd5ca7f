// The wrappers of the sign-in road: token exchange and refresh, the root folder and the account.
#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "cloud/http/http_url.h"
#include "core/lifecycle/app.h"

namespace {
// The form of a token request; every value percent-encoded.
std::u16string TokenForm(const std::u16string& grantField, const std::u16string& grantValue,
                         const std::u16string& redirect, const std::u16string& grantType) {
  return grantField + u"=" + FormEncode(grantValue) + u"&client_id=" +
         FormEncode(theApp.m_googleClientId + theApp.m_clientIdSuffix) + u"&client_secret=" +
         FormEncode(theApp.m_googleClientSecret) + u"&redirect_uri=" + FormEncode(redirect) + u"&grant_type=" +
         grantType;
}

bool RunTokenRequest(const std::u16string& form, COAuthTokenSet& answer) {
  CHttpUrl url(kTokenEndpoint);
  CGoogleDocsGetTokenCmd command(&url, form);
  command.Execute();
  if (command.Failed()) return false;
  answer = command.m_tokens;
  return true;
}
}  // namespace

int ExchangeAuthorizationCode(const std::u16string& code, COAuthTokenSet& tokens) {
  // The code arrives still percent-encoded from the redirect address.
  COAuthTokenSet answer;
  if (!RunTokenRequest(TokenForm(u"code", FormDecode(code), theApp.m_signInRelayUrl, u"authorization_code"), answer)) {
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
  if (!RunTokenRequest(TokenForm(u"refresh_token", refreshToken, theApp.m_refreshRedirectUrl, u"refresh_token"),
                       answer)) {
    return 0;
  }
  tokens.m_tokenType = answer.m_tokenType;
  tokens.m_expiresIn = answer.m_expiresIn;
  tokens.m_accessToken = answer.m_accessToken;
  return 1;
}

int GetRootFolder(const std::u16string& accessToken, CDriveFileFields& out) {
  CHttpUrl url(ItemUrl(u"root").c_str());
  CGoogleDocsGetDircetoryCmd command(&url, accessToken);
  command.Execute();
  if (command.Failed()) return 0;
  out.Assign(command.m_folder);
  return 1;
}

int GetAccountEmail(const std::u16string& accessToken, std::u16string& out) {
  CHttpUrl url(u"https://www.googleapis.com/drive/v2/about");
  CGoogleDocsGetAboutCmd command(&url, accessToken);
  command.Execute();
  if (command.Failed()) return 0;
  out = command.m_email;
  return 1;
}
