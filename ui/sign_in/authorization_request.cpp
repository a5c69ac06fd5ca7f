/*
 * Makes the one-time values of a browser sign-in from system random bytes.
 * MakeAuthorizationRequest draws the state and the verifier, hashes the verifier into a challenge,
 * and puts the state and the challenge into the address. The verifier itself stays out of the
 * address and travels in the request until the code exchange. A step that fails yields no request
 * at all.
 */
#include "ui/sign_in/authorization_request.h"

#include <array>
#include <vector>

#include "cloud/drive/drive_api.h"
#include "core/lifecycle/app.h"
#include "platform/base/utf.h"
#include "platform/bcrypt/bcrypt.h"
#include "platform/dpapi/crypt_string.h"

namespace {
// 16 bytes give 24 base64 characters, two of them padding, so the state text has 22.
constexpr ULONG kStateBytes = 16;
constexpr ULONG kVerifierBytes = 32;

std::optional<std::u16string> RandomText(ULONG bytes) {
  std::vector<BYTE> buffer(bytes);
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, buffer.data(), bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    return std::nullopt;
  }
  return Base64UrlText(buffer.data(), buffer.size());
}
}  // namespace

std::u16string Base64UrlText(const unsigned char* data, size_t length) {
  // The first call reports the size with the terminator, the second the length without it: 45 and
  // then 44 for 32 bytes. The resize drops the terminator.
  DWORD chars = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  if (!CryptBinaryToStringW(data, static_cast<DWORD>(length), flags, nullptr, &chars) || chars == 0) return u"";
  std::u16string text(chars, u'\0');
  if (!CryptBinaryToStringW(data, static_cast<DWORD>(length), flags, text.data(), &chars)) return u"";
  text.resize(chars);
  for (char16_t& c : text) {
    if (c == u'+') c = u'-';
    if (c == u'/') c = u'_';
  }
  while (!text.empty() && text.back() == u'=') text.pop_back();
  return text;
}

std::u16string CodeChallengeOf(const std::u16string& verifier) {
  // The hash covers the verifier's text, not the random bytes behind it, because the text is what
  // the exchange sends.
  std::string bytes = nf::Utf16ToUtf8(verifier);
  std::array<BYTE, kSha256Length> digest{};
  if (!BCRYPT_SUCCESS(BCryptHash(BCRYPT_SHA256_ALG_HANDLE, nullptr, 0, reinterpret_cast<BYTE*>(bytes.data()),
                                 static_cast<ULONG>(bytes.size()), digest.data(), kSha256Length))) {
    return u"";
  }
  return Base64UrlText(digest.data(), digest.size());
}

std::optional<AuthorizationRequest> MakeAuthorizationRequest() {
  std::optional<std::u16string> state = RandomText(kStateBytes);
  std::optional<std::u16string> verifier = RandomText(kVerifierBytes);
  // Base64UrlText reports failure as an empty text, so a present value is tested for that too.
  if (!state || !verifier || state->empty() || verifier->empty()) return std::nullopt;
  const std::u16string challenge = CodeChallengeOf(*verifier);
  if (challenge.empty()) return std::nullopt;
  AuthorizationRequest request;
  request.m_address = kGoogleAddresses.Authorization(theApp.m_googleClientId + theApp.m_clientIdSuffix,
                                                     theApp.m_signInRelayUrl, theApp.m_googleScope, *state, challenge);
  // Moved only now, since the address above is built from it.
  request.m_state = std::move(*state);
  request.m_codeVerifier = std::move(*verifier);
  return request;
}
