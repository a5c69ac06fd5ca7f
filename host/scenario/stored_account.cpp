#include "host/scenario/stored_account.h"

#include <cstring>
#include <algorithm>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/base/utf.h"
#include "platform/dpapi/crypt_string.h"
#include "platform/dpapi/dpapi.h"
#include "platform/kernel/local_memory.h"

namespace nf::host::scenario {

namespace {
constexpr const char16_t* kSitesKey = u"Google-Docs\\Sites";
constexpr const char16_t* kProtectedMark = u"prot1:";

// "prot1:" and the base64 of the token's UTF-16 code units (low byte first), sealed with the user's key.
std::optional<std::u16string> Protect(const std::string& token) {
  std::vector<BYTE> bytes;
  for (char16_t c : Utf8ToUtf16(token)) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()};
  DATA_BLOB out{0, nullptr};
  bool sealed = CryptProtectData(&in, u"refresh token", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  explicit_bzero(bytes.data(), bytes.size());
  if (!sealed) return std::nullopt;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  DWORD chars = 0;
  std::optional<std::u16string> text;
  if (CryptBinaryToStringW(out.pbData, out.cbData, flags, nullptr, &chars)) {
    std::u16string base64(chars, u'\0');
    if (CryptBinaryToStringW(out.pbData, out.cbData, flags, base64.data(), &chars)) {
      base64.resize(chars);
      text = std::u16string(kProtectedMark) + base64;
    }
  }
  LocalFree(out.pbData);
  return text;
}
}  // namespace

bool StoreSignedInAccount(SettingsStore& settings, const std::string& email, const std::string& refreshToken,
                          std::optional<int64_t> lastUsed) {
  std::optional<std::u16string> stored = Protect(refreshToken);
  if (!stored) return false;
  // Without a time of its own, each account of a run is stored after the one before it, as a person signs
  // them in one by one, so the accounts' order of use is the order of the scenario's lines.
  static std::time_t lastStored = 0;
  int64_t seconds = 0;
  if (lastUsed) {
    seconds = *lastUsed;
  } else {
    lastStored = std::max(std::time(nullptr), lastStored + 1);
    seconds = static_cast<int64_t>(lastStored);
  }
  const std::u16string name = Utf8ToUtf16(std::to_string(seconds) + "@" + email);
  return settings.SetString(kSitesKey, name, *stored);
}

}  // namespace nf::host::scenario
