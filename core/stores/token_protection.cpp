/*
 * Turns a token into bytes, has the platform encrypt them for the current user, and stores the
 * result as marked base64 text; reading reverses these steps. Both directions receive the
 * platform's output in an OwnedBlob, so it is wiped and freed on every return path.
 */
#include "core/stores/token_protection.h"

#include <vector>

#include "platform/dpapi/crypt_string.h"
#include "platform/dpapi/dpapi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/local_memory.h"

namespace {
constexpr std::u16string_view kMark = u"prot1:";

// The blob's bytes, wiped before they are freed.
class OwnedBlob {
 public:
  OwnedBlob() : blob_{0, nullptr} {}
  ~OwnedBlob() {
    if (!blob_.pbData) return;
    // Writing through volatile keeps the compiler from dropping the wipe as a dead store just
    // before the free.
    volatile BYTE* p = blob_.pbData;
    for (DWORD i = 0; i < blob_.cbData; ++i) p[i] = 0;
    LocalFree(blob_.pbData);
  }
  // A copy would share the pointer and free it twice.
  OwnedBlob(const OwnedBlob&) = delete;
  OwnedBlob& operator=(const OwnedBlob&) = delete;
  DATA_BLOB* get() { return &blob_; }

 private:
  DATA_BLOB blob_;
};

// Tokens are protected as their UTF-16 code units, little end first.
std::vector<BYTE> TokenBytes(const std::u16string& token) {
  std::vector<BYTE> bytes;
  bytes.reserve(token.size() * 2);
  for (char16_t c : token) {
    // 'A' (0x0041) becomes the bytes 41 00; ReadStoredToken joins pairs in the same order.
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}
}  // namespace

std::optional<std::u16string> ProtectRefreshToken(const std::u16string& token) {
  std::vector<BYTE> bytes = TokenBytes(token);
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()};
  OwnedBlob out;
  bool sealed = CryptProtectData(&in, u"refresh token", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, out.get());
  // Wiped before the result is tested, so the plain bytes are cleared on failure too.
  std::fill(bytes.begin(), bytes.end(), 0);
  if (!sealed) return std::nullopt;
  DWORD chars = 0;
  DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  // This first call counts the terminating null; the second sets chars to the length without it,
  // and the resize drops the spare character. A 4-byte blob gives 9, then 8.
  if (!CryptBinaryToStringW(out.get()->pbData, out.get()->cbData, flags, nullptr, &chars)) return std::nullopt;
  std::u16string text(chars, u'\0');
  if (!CryptBinaryToStringW(out.get()->pbData, out.get()->cbData, flags, text.data(), &chars)) return std::nullopt;
  text.resize(chars);
  return std::u16string(kMark) + text;
}

StoredToken ReadStoredToken(const std::u16string& stored) {
  if (stored.compare(0, kMark.size(), kMark) != 0) return {stored, true};
  std::u16string text = stored.substr(kMark.size());
  DWORD size = 0;
  if (!CryptStringToBinaryW(text.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr)) return {u"", false};
  std::vector<BYTE> bytes(size);
  if (!CryptStringToBinaryW(text.c_str(), 0, CRYPT_STRING_BASE64, bytes.data(), &size, nullptr, nullptr)) {
    return {u"", false};
  }
  DATA_BLOB in{size, bytes.data()};
  OwnedBlob out;
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, out.get())) {
    // The error is read at once, before another platform call can replace it.
    return {u"", false, GetLastError() == NTE_PERM};
  }
  // An odd byte count cannot be whole UTF-16 units, so the value is treated as damaged.
  if (out.get()->cbData % 2 != 0) return {u"", false};
  std::u16string token;
  for (DWORD i = 0; i + 1 < out.get()->cbData; i += 2) {
    token.push_back(static_cast<char16_t>(out.get()->pbData[i] | (out.get()->pbData[i + 1] << 8)));
  }
  return {token, true};
}
