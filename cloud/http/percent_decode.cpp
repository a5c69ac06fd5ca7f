#include "cloud/http/percent_decode.h"

#include <string_view>

namespace {
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The byte of the escape at position i, or -1 when it is not '%' and two hexadecimal digits.
int EscapeAt(const std::u16string& text, size_t i) {
  if (i + 2 >= text.size() || text[i] != u'%') return -1;
  int high = HexValue(text[i + 1]);
  int low = HexValue(text[i + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

constexpr std::u16string_view kUnsafe = u" \"<>#{}|\\^~[]`";
constexpr std::u16string_view kReserved = u"$&+,;=?@!*()'";
}  // namespace

std::u16string PercentDecodeUrl(const std::u16string& input) {
  std::u16string text = input;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'%') continue;
    int v = EscapeAt(text, i);
    if (v < 0) continue;
    char16_t c = static_cast<char16_t>(v);
    if (v <= 0x1E || v == 0x7F || kUnsafe.find(c) != std::u16string_view::npos ||
        kReserved.find(c) != std::u16string_view::npos) {
      text.replace(i, 3, 1, c);
      continue;
    }
    // Two escapes that form one two-byte UTF-8 character; any other pair stays as written.
    int w = EscapeAt(text, i + 3);
    if (v >= 0xC2 && v <= 0xDF && w >= 0x80 && w <= 0xBF) {
      text.replace(i, 6, 1, static_cast<char16_t>(((v & 0x1F) << 6) | (w & 0x3F)));
    }
  }
  return text;
}
