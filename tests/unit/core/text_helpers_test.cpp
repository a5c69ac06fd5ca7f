/*
 * Checks two text helpers: one cuts a path just after its last slash, the other writes the current
 * time as decimal seconds, plus one when asked.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "core/host/text_helpers.h"
#include "platform/base/utf.h"

namespace {

TEST(PathUpToLastSlash, CutsAfterTheLastSlash) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"a/b/c", u"a/b/"}, {u"abc", u"abc"}, {u"/", u"/"}, {u"", u""}, {u"x/", u"x/"}};
  for (auto [in, out] : cases) EXPECT_EQ(PathUpToLastSlash(in), out) << nf::Utf16ToUtf8(in);
}

TEST(FormatCurrentTime, DecimalSecondsPlusOneWhenAsked) {
  std::u16string now;
  std::u16string next;
  // The clock is read before and after both calls, so each result must fall inside that window
  // even when a second passes between them.
  long long before = static_cast<long long>(std::time(nullptr));
  ASSERT_TRUE(FormatCurrentTime(now, false));
  ASSERT_TRUE(FormatCurrentTime(next, true));
  long long after = static_cast<long long>(std::time(nullptr));
  long long a = std::stoll(nf::Utf16ToUtf8(now));
  long long b = std::stoll(nf::Utf16ToUtf8(next));
  EXPECT_GE(a, before);
  EXPECT_LE(a, after);
  EXPECT_GE(b, a + 1);
  EXPECT_LE(b, after + 1);
  EXPECT_EQ(nf::Utf16ToUtf8(now), std::to_string(a));  // no sign, no leading zeros
}

}  // namespace
