// The authorisation request of one browser sign-in: its address, and the secrets that bind the answer to
// it: the state the relay's answer must carry back, and the PKCE verifier the code exchange sends.
#pragma once

#include <optional>
#include <string>

struct AuthorizationRequest {
  std::u16string m_address;
  // 128 random bits, base64url.
  std::u16string m_state;
  // 256 random bits, base64url (43 characters); its S256 challenge is in the address.
  std::u16string m_codeVerifier;
};

// base64url without padding, as PKCE and the state use it.
[[nodiscard]] std::u16string Base64UrlText(const unsigned char* data, size_t length);
// The S256 challenge of a verifier: base64url of its SHA-256. Empty when the platform cannot hash.
[[nodiscard]] std::u16string CodeChallengeOf(const std::u16string& verifier);
// A fresh request for the configured client, relay and scope; none when no random bytes can be had.
[[nodiscard]] std::optional<AuthorizationRequest> MakeAuthorizationRequest();
