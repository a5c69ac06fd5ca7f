/*
 * Turns text into percent escapes and back by way of its UTF-8 bytes, so one character outside
 * ASCII takes several escapes.
 */
#include "cloud/http/percent_codec.h"

#include "platform/base/utf.h"

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

int PercentEscapeAt(std::u16string_view text, size_t i) {
  // The first test keeps the subtraction from wrapping when i is past the end.
  if (i >= text.size() || text.size() - i < 3 || text[i] != u'%') return -1;
  int high = HexDigitValue(text[i + 1]);
  int low = HexDigitValue(text[i + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

void AppendPercentEscape(std::u16string& out, unsigned char byte) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  out += u'%';
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

std::u16string FormEncode(std::u16string_view value) {
  std::u16string out;
  out.reserve(value.size());
  // A blank becomes "%20" and a plus "%2B", so FormDecode cannot mistake an encoded plus for a
  // blank.
  for (unsigned char c : nf::Utf16ToUtf8(value)) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char16_t>(c);
    } else {
      AppendPercentEscape(out, c);
    }
  }
  return out;
}

// Escapes are gathered as bytes and converted only at the end, because one character may span
// several: "%C3%A9" gives U+00E9, though neither byte is valid UTF-8 alone.
std::u16string FormDecode(std::u16string_view value) {
  std::string bytes;
  bytes.reserve(value.size());
  size_t plainFrom = 0;
  auto flushPlain = [&](size_t end) {
    if (end > plainFrom) bytes += nf::Utf16ToUtf8(value.substr(plainFrom, end - plainFrom));
  };
  for (size_t i = 0; i < value.size(); ++i) {
    int escaped = PercentEscapeAt(value, i);
    if (escaped < 0 && value[i] != u'+') continue;
    flushPlain(i);
    if (escaped >= 0) {
      bytes += static_cast<char>(escaped);
      // The loop's own step passes the third character.
      i += 2;
    } else {
      bytes += ' ';
    }
    plainFrom = i + 1;
  }
  flushPlain(value.size());
  return nf::Utf8ToUtf16(bytes);
}

std::u16string FormText(std::initializer_list<FormField> fields) {
  std::u16string out;
  for (const FormField& field : fields) {
    // Each field adds at least '=', so only the first finds the text empty.
    if (!out.empty()) out += u'&';
    out += field.name;
    out += u'=';
    out += FormEncode(field.value);
  }
  return out;
}
