/*
 * Shortens selected escapes of a URL in place, from left to right, and leaves the others
 * untouched.
 */
#include "cloud/http/percent_decode.h"

#include <string_view>

#include "cloud/http/percent_codec.h"

namespace {
constexpr std::u16string_view kUnsafe = u" \"<>#{}|\\^~[]`";
constexpr std::u16string_view kReserved = u"$&+,;=?@!*()'";
}  // namespace

std::u16string PercentDecodeUrl(const std::u16string& input) {
  std::u16string text = input;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'%') continue;
    int v = PercentEscapeAt(text, i);
    if (v < 0) continue;
    char16_t c = static_cast<char16_t>(v);
    if (v <= 0x1E || v == 0x7F || kUnsafe.find(c) != std::u16string_view::npos ||
        kReserved.find(c) != std::u16string_view::npos) {
      // The scan moves past the decoded character, and '%' is in neither list, so "%2541" stays as
      // written.
      text.replace(i, 3, 1, c);
      continue;
    }
    // Two escapes that form one two-byte UTF-8 character; any other pair stays as written.
    int w = PercentEscapeAt(text, i + 3);
    // With "%C3%A9" this gives (3 << 6) | 0x29 = 0xE9.
    if (v >= 0xC2 && v <= 0xDF && w >= 0x80 && w <= 0xBF) {
      text.replace(i, 6, 1, static_cast<char16_t>(((v & 0x1F) << 6) | (w & 0x3F)));
    }
  }
  return text;
}
