// The stored form of a refresh token: protected for the current user and kept as text marked
// "prot1:" followed by base64. A value without the mark was stored in the clear by an earlier version
// and is read as it is.
#pragma once

#include <optional>
#include <string>

// The protected text form; none when protection failed (the token is then not stored at all).
[[nodiscard]] std::optional<std::u16string> ProtectRefreshToken(const std::u16string& token);

struct StoredToken {
  std::u16string token;  // empty when the value could not be unprotected
  bool readable = true;
  // Not readable because the user's key is refused (others could read it), not because it is missing,
  // changed, or the value damaged: signing in again cannot mend it.
  bool keyRefused = false;
};
[[nodiscard]] StoredToken ReadStoredToken(const std::u16string& stored);
