// Google's OAuth 2.0: the authorisation endpoint, the token endpoint and the tokens they hand out.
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
  std::string IssueCode(const std::string& email, const std::string& clientId, const std::string& redirectUri,
                        const std::string& scope, const std::string& challenge, const std::string& method);
  TokenPair IssueTokens(const std::string& email, const std::string& clientId, const std::string& scope);
  // The account an access token belongs to; empty when it is unknown, expired or revoked.
  std::string UserOfAccessToken(const std::string& token) const;
  void SetAccessTokenLifetime(std::chrono::seconds lifetime);
  void ExpireAccessTokens();
  void Revoke(const std::string& token);

  // GET /o/oauth2/auth: a redirect to the client's address with a code, or an error.
  Answer Authorize(const Incoming& request, const std::string& signedInUser, bool refused);
  // POST /oauth2/v3/token.
  Answer Token(const Incoming& request);

 private:
  using Clock = std::chrono::steady_clock;
  struct Code {
    std::string email, clientId, redirectUri, scope, challenge, method;
    Clock::time_point expires;
    bool used = false;
  };
  struct AccessToken {
    std::string email, clientId, refreshToken;
    Clock::time_point expires;
  };
  struct RefreshToken {
    std::string email, clientId, scope;
    bool revoked = false;
  };
  const OAuthClient* FindClient(const std::string& id) const;
  TokenPair IssueLocked(const std::string& email, const std::string& clientId, const std::string& scope,
                        const std::string& refreshToken);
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
