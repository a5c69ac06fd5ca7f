/*
 * Converts between bytes and base64 text with libsodium's original alphabet, padding included.
 * Both directions follow one pattern: check the arguments, work out the size, answer a null output
 * with that size alone, and refuse a short buffer before anything is written to it. Failures go
 * through Fail, which sets the last error.
 */
#include "platform/dpapi/crypt_string.h"

#include <sodium.h>

#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace {
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}
}  // namespace

BOOL CryptBinaryToStringW(const BYTE* data, DWORD size, DWORD flags, LPWSTR out, DWORD* chars) {
  // Only the low 16 bits choose the format, so CRYPT_STRING_NOCRLF may be added.
  if ((flags & 0xFFFF) != CRYPT_STRING_BASE64 || !chars || (size && !data)) return Fail(ERROR_INVALID_PARAMETER);
  size_t length = sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL);  // with the terminator
  if (!out) {
    *chars = static_cast<DWORD>(length);
    return TRUE;
  }
  // The terminator must fit too: 5 bytes need 9 characters here, and 8 is reported afterwards.
  if (*chars < length) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::vector<char> text(length);
  sodium_bin2base64(text.data(), length, data, size, sodium_base64_VARIANT_ORIGINAL);
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
  *chars = static_cast<DWORD>(length - 1);
  return TRUE;
}

BOOL CryptStringToBinaryW(LPCWSTR text, DWORD chars, DWORD flags, BYTE* out, DWORD* size, DWORD* skipped,
                          DWORD* usedFlags) {
  if (flags != CRYPT_STRING_BASE64 || !text || !size) return Fail(ERROR_INVALID_PARAMETER);
  size_t length = chars ? chars : NfWideLength(text);
  std::string narrow;
  narrow.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    // Checked before narrowing, since the cast would turn 0x0141 into a valid 'A'.
    if (text[i] > 0x7F) return Fail(ERROR_INVALID_DATA);
    narrow.push_back(static_cast<char>(text[i]));
  }
  std::vector<unsigned char> bytes(narrow.size() / 4 * 3 + 3);
  size_t decoded = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder stops at a foreign character without failing, so the end
  // must be compared as well.
  if (sodium_base642bin(bytes.data(), bytes.size(), narrow.data(), narrow.size(), " \r\n\t", &decoded, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != narrow.data() + narrow.size()) {
    return Fail(ERROR_INVALID_DATA);
  }
  if (skipped) *skipped = 0;
  if (usedFlags) *usedFlags = CRYPT_STRING_BASE64;
  if (!out) {
    *size = static_cast<DWORD>(decoded);
    return TRUE;
  }
  if (*size < decoded) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(decoded), out);
  *size = static_cast<DWORD>(decoded);
  return TRUE;
}
