// The percent codec: escapes, form and query values both ways.
#include <gtest/gtest.h>

#include "cloud/http/percent_codec.h"
#include "platform/base/utf.h"

namespace {

using Pair = std::pair<std::u16string_view, std::u16string_view>;

// Works through tables of inputs and results, from a single escape up to a whole form.
// PercentEscapeAt returns the byte from 0 to 255, or -1 where no escape starts, which keeps %00
// apart from a failure. FormEncode writes the UTF-8 bytes of a text as such escapes, FormDecode
// reads them back, and FormText joins encoded values to their names.
TEST(PercentCodec, ReadsAnEscapeOnlyWhereTwoHexadecimalDigitsFollow) {
  const struct {
    std::u16string_view text;
    size_t at;
    int byte;
  } cases[] = {
      {u"%41", 0, 0x41}, {u"%aF", 0, 0xAF}, {u"x%00", 1, 0x00}, {u"%FF%", 0, 0xFF}, {u"%4", 0, -1},
      {u"%", 0, -1},     {u"%g1", 0, -1},   {u"%1g", 0, -1},    {u"A41", 0, -1},  {u"%41", 1, -1},
      {u"%41", 3, -1},   {u"%41", 9, -1},   {u"%\uFF10\uFF11", 0, -1},
  };
  for (const auto& c : cases) {
    // Positions 3 and 9 in a text of three characters also give -1, as do full-width digits.
    EXPECT_EQ(PercentEscapeAt(c.text, c.at), c.byte) << nf::Utf16ToUtf8(c.text) << " at " << c.at;
  }
  std::u16string written;
  // Each call appends to the same string, always two digits and in upper case: 0x0A becomes %0A.
  for (int byte : {0x00, 0x0A, 0x7F, 0xAB, 0xFF}) AppendPercentEscape(written, static_cast<unsigned char>(byte));
  EXPECT_EQ(written, u"%00%0A%7F%AB%FF");
}

TEST(PercentCodec, EncodesAllButUnreservedCharactersAsUtf8Escapes) {
  // A surrogate pair is encoded as one character: U+1F600 gives the four bytes F0 9F 98 80. A
  // space becomes %20, not a plus sign.
  const Pair cases[] = {
      {u"", u""},
      {u"AZaz09-._~", u"AZaz09-._~"},
      {u"a b+c", u"a%20b%2Bc"},
      {u"&=?#/%:'", u"%26%3D%3F%23%2F%25%3A%27"},
      {u"\n\x7F", u"%0A%7F"},
      {u"\u00E9", u"%C3%A9"},
      {u"\u20AC", u"%E2%82%AC"},
      {u"\U0001F600", u"%F0%9F%98%80"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FormEncode(in), out) << nf::Utf16ToUtf8(in);
}

TEST(PercentCodec, DecodesFormsOnceAndLeavesBadEscapesAsWritten) {
  // Decoded text is not read again: %2520 gives %20, and in %4%41 the first two characters stay
  // while %41 becomes A, giving %4A.
  const Pair cases[] = {
      {u"", u""},
      {u"plain", u"plain"},
      {u"a+b", u"a b"},
      {u"a%2Bb", u"a+b"},
      {u"%20%26%3d", u" &="},
      {u"%c3%a9%E2%82%AC", u"\u00E9\u20AC"},
      {u"%F0%9F%98%80", u"\U0001F600"},
      {u"\u00E9+\U0001F600", u"\u00E9 \U0001F600"},
      {u"%2520", u"%20"},
      // Escapes that are not '%' and two hexadecimal digits stay.
      {u"%", u"%"},
      {u"100%", u"100%"},
      {u"%4", u"%4"},
      {u"%zz", u"%zz"},
      {u"%%41", u"%A"},
      {u"%4%41", u"%4A"},
      // Bytes that are not UTF-8 become the replacement character.
      {u"%C3", u"\uFFFD"},
      {u"%FFa", u"\uFFFDa"},
      {u"%C3%28", u"\uFFFD("},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FormDecode(in), out) << nf::Utf16ToUtf8(in);
}

TEST(PercentCodec, FormDecodeUndoesFormEncode) {
  // This holds because a literal plus or percent sign is escaped on the way out, so decoding
  // cannot take it for a space or an escape.
  for (std::u16string_view text : {u"", u"a b+c&d=e%f", u"4/0AX4XfWh-x_y~z", u"\u00E9\u20AC\U0001F600 \t\r\n"}) {
    EXPECT_EQ(FormDecode(FormEncode(text)), text) << nf::Utf16ToUtf8(text);
  }
}

TEST(PercentCodec, FormTextKeepsTheOrderAndEncodesOnlyTheValues) {
  // Pairs are not sorted, so b stays before a. An empty value keeps its name and equals sign, and
  // the & and = inside a value become %26 and %3D, so they cannot pass for separators.
  EXPECT_EQ(FormText({}), u"");
  EXPECT_EQ(FormText({{u"b", u"2 2"}, {u"a", u""}, {u"c_d", u"x&y=z"}}), u"b=2%202&a=&c_d=x%26y%3Dz");
}

}  // namespace
