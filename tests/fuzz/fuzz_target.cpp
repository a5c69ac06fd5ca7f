/*
 * Ends the process on a failed check, and widens input bytes by decoding surrogate sequences here
 * while Utf8ToUtf16 converts the runs between them.
 */
#include "tests/fuzz/fuzz_target.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/utf.h"

namespace nf::fuzz {

void CheckFailed(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n  %s\n", file, line, condition, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

std::u16string WideText(std::string_view bytes) {
  std::u16string out;
  size_t plainStart = 0;
  for (size_t i = 0; i + 2 < bytes.size(); ++i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
    if (b(0) != 0xED || b(1) < 0xA0 || b(1) > 0xBF || (b(2) & 0xC0) != 0x80) continue;
    out += nf::Utf8ToUtf16(bytes.substr(plainStart, i - plainStart));
    // ED A0 80 gives 0xD000 | (0x20 << 6) | 0 = 0xD800, and ED BF BF gives 0xDFFF.
    out += static_cast<char16_t>(0xD000 | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
    plainStart = i + 3;
    // Together with the loop's own step this passes all three bytes.
    i += 2;
  }
  out += nf::Utf8ToUtf16(bytes.substr(plainStart));
  return out;
}

std::u16string WideText(const uint8_t* data, size_t size) {
  return WideText(std::string_view(reinterpret_cast<const char*>(data), size));
}

std::string Printable(const std::u16string& text) { return nf::Utf16ToUtf8(text); }

}  // namespace nf::fuzz
