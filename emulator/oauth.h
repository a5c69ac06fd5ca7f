// Google's OAuth 2.0: the authorisation, token and revocation endpoints and the tokens they hand out.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "emulator/answer.h"
#include "emulator/client_config.h"
#include "emulator/drive_emulator.h"
#include "emulator/incoming.h"

namespace nf::emu {

class OAuthService {
 public:
  void AddClient(OAuthClient client);
  // offline: the code's exchange gives a refresh token too (access_type=offline).
  std::string IssueCode(const std::string& email, const std::string& clientId, const std::string& redirectUri,
                        const std::string& scope, const std::string& challenge, const std::string& method,
                        bool offline);
  TokenPair IssueTokens(const std::string& email, const std::string& clientId, const std::string& scope);
  // The account an access token belongs to; empty when it is unknown, expired or revoked.
  std::string UserOfAccessToken(const std::string& token) const;
  void SetAccessTokenLifetime(std::chrono::seconds lifetime);
  void ExpireAccessTokens();
  // Ends the grant the token belongs to: its refresh token and every access token issued with it, as
  // Google does for either kind; false when the token is unknown or already ended.
  bool Revoke(const std::string& token);

  // GET /o/oauth2/auth: a redirect to the client's address with a code, or an error.
  Answer Authorize(const Incoming& request, const std::string& signedInUser, bool refused);
  // POST /oauth2/v3/token.
  Answer Token(const Incoming& request);
  // POST /revoke with the token as a form or query parameter.
  Answer RevokeRequest(const Incoming& request);

 private:
  using Clock = std::chrono::steady_clock;
  struct Code {
    std::string email, clientId, redirectUri, scope, challenge, method;
    Clock::time_point expires;
    bool offline = false;
    bool used = false;
  };
  struct AccessToken {
    std::string email, clientId, refreshToken;  // refreshToken empty: an online grant
    Clock::time_point expires;
  };
  struct RefreshToken {
    std::string email, clientId, scope;
    bool revoked = false;
  };
  const OAuthClient* FindClient(const std::string& id) const;
  // refreshToken: the grant to issue under; empty with withRefresh makes a new one, without it none.
  TokenPair IssueLocked(const std::string& email, const std::string& clientId, const std::string& scope,
                        const std::string& refreshToken, bool withRefresh);
  bool RevokeLocked(const std::string& token);
  Answer ExchangeCode(const Incoming& request, const OAuthClient& client);
  Answer Refresh(const Incoming& request, const OAuthClient& client);

  mutable std::mutex mutex_;
  std::map<std::string, OAuthClient> clients_;
  std::map<std::string, Code> codes_;
  std::map<std::string, AccessToken> accessTokens_;
  std::map<std::string, RefreshToken> refreshTokens_;
  std::chrono::seconds lifetime_{3599};
};

}  // namespace nf::emu
