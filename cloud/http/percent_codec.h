// The one percent codec of the module: escapes read and written, form and query values encoded and
// decoded. URL normalisation (percent_decode.h) and the control escapes of a URL use it too.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// The value of a hexadecimal digit ('0'-'9', 'A'-'F', 'a'-'f'), or -1.
[[nodiscard]] int HexDigitValue(char16_t c);
// The byte of the escape at position i ('%' and two hexadecimal digits, the first the high half), or -1
// when there is none there (also when the text ends first).
[[nodiscard]] int PercentEscapeAt(std::u16string_view text, size_t i);
// Appends '%' and the byte in two upper-case hexadecimal digits.
void AppendPercentEscape(std::u16string& out, unsigned char byte);

// A form or query value: its UTF-8 bytes with every one but letters, digits and "-._~" escaped.
[[nodiscard]] std::u16string FormEncode(std::u16string_view value);
// A value as a form or a redirect address carries it: '+' is a blank and every escape one byte, the
// bytes read as UTF-8 (what is not UTF-8 becomes U+FFFD); a '%' without two hexadecimal digits stays.
[[nodiscard]] std::u16string FormDecode(std::u16string_view value);

struct FormField {
  std::u16string_view name;
  std::u16string_view value;
};
// "name=value&name=value" in the order given; the values form-encoded, the names as they stand.
[[nodiscard]] std::u16string FormText(std::initializer_list<FormField> fields);
