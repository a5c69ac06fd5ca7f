// UTF-8 <-> UTF-16: the runs of ASCII taken in blocks, what lies between and after them one code point
// at a time, invalid input as U+FFFD, and a reused target holding exactly the new text.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/utf.h"

namespace {

using nf::Utf16ToUtf8;
using nf::Utf8ToUtf16;

struct Pair {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(Utf, ValidTextBothWays) {
  const Pair pairs[] = {
      {"empty", "", u""},
      {"ascii", "a\tb\n{\"x\":1}", u"a\tb\n{\"x\":1}"},
      {"two bytes", "h\xC3\xA9llo", u"h\u00E9llo"},
      {"three bytes", "\xE2\x82\xAC 5", u"\u20AC 5"},
      {"four bytes", "\xF0\x9F\x98\x80!", u"\xD83D\xDE00!"},
      {"highest", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(Utf8ToUtf16(p.utf8), p.utf16) << p.name;
    EXPECT_EQ(Utf16ToUtf8(p.utf16), p.utf8) << p.name;
  }
}

TEST(Utf, InvalidInputBecomesReplacementCharacters) {
  const std::u16string r = u"\uFFFD";
  const Pair bad8[] = {
      {"lone continuation", "a\x80" "b", u"a" + r + u"b"},
      {"cut two-byte", "x\xC3", u"x" + r},
      {"cut three-byte", "\xE2\x82", r + r},
      {"overlong", "\xC0\xAF", r + r},
      {"encoded surrogate", "\xED\xA0\x80", r + r + r},
      {"beyond the last code point", "\xF4\x90\x80\x80", r + r + r + r},
      {"not a lead byte", "a\xFF" "b", u"a" + r + u"b"},
  };
  for (const Pair& p : bad8) EXPECT_EQ(Utf8ToUtf16(p.utf8), p.utf16) << p.name;
  const std::string r8 = "\xEF\xBF\xBD";
  const Pair bad16[] = {
      {"lone high", "x" + r8 + "y", std::u16string(u"x") + u'\xD800' + u"y"},
      {"lone low", r8 + "y", std::u16string(1, u'\xDC00') + u"y"},
      {"high at the end", "abc" + r8, std::u16string(u"abc") + u'\xD83D'},
      {"two highs", r8 + "\xF0\x9F\x98\x80", std::u16string(u"\xD83D\xD83D\xDE00")},
  };
  for (const Pair& p : bad16) EXPECT_EQ(Utf16ToUtf8(p.utf16), p.utf8) << p.name;
}

// A code point that is not ASCII at every place of ASCII texts short and long, so that it meets the
// blocks of sixteen at their start, inside them, at their end and in the tail after them.
TEST(Utf, EveryPlaceOfOneCodePointInAscii) {
  const Pair marks[] = {{"two", "\xC3\xA9", u"\u00E9"}, {"three", "\xE2\x82\xAC", u"\u20AC"},
                        {"four", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"}, {"bad", "\xFF", u"\uFFFD"}};
  for (size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 127, 128, 129, 300}) {
    std::string ascii8;
    std::u16string ascii16;
    for (size_t i = 0; i < length; ++i) {
      ascii8.push_back(static_cast<char>('!' + i % 90));
      ascii16.push_back(static_cast<char16_t>('!' + i % 90));
    }
    EXPECT_EQ(Utf8ToUtf16(ascii8), ascii16) << length;
    EXPECT_EQ(Utf16ToUtf8(ascii16), ascii8) << length;
    for (const Pair& mark : marks) {
      for (size_t at = 0; at <= length; ++at) {
        std::string text8 = ascii8.substr(0, at) + mark.utf8 + ascii8.substr(at);
        std::u16string text16 = ascii16.substr(0, at) + mark.utf16 + ascii16.substr(at);
        ASSERT_EQ(Utf8ToUtf16(text8), text16) << mark.name << " at " << at << " of " << length;
        if (std::string(mark.name) != "bad") {
          ASSERT_EQ(Utf16ToUtf8(text16), text8) << mark.name << " at " << at << " of " << length;
        }
      }
    }
  }
}

TEST(Utf, ReusedTargetHoldsExactlyTheNewText) {
  std::u16string wide(5000, u'x');
  Utf8ToUtf16("short", wide);
  EXPECT_EQ(wide, u"short");
  Utf8ToUtf16(std::string(3000, 'a') + "\xC3\xA9", wide);
  EXPECT_EQ(wide, std::u16string(3000, u'a') + u"\u00E9");
  std::string bytes(5000, 'x');
  Utf16ToUtf8(u"\u20AC", bytes);
  EXPECT_EQ(bytes, "\xE2\x82\xAC");
  // Mostly not ASCII, so the target grows past its first room.
  std::u16string many(1000, u'\u20AC');
  Utf16ToUtf8(many, bytes);
  EXPECT_EQ(bytes.size(), 3000u);
  EXPECT_EQ(Utf8ToUtf16(bytes), many);
  Utf16ToUtf8(u"", bytes);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
