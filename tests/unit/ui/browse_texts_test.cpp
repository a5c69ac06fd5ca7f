// Texts of the browse dialog: sizes in KB, bidirectional marks, caller patterns, the type-filter
// table's bounds, listed names and icon keys, folder links and account link texts.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ui/browse/browse_texts.h"

namespace {

TEST(BrowseTexts, SizesAreRoundedUpToGroupedKilobytes) {
  // Any part of a kilobyte counts as a whole one: 1536 bytes are 1.5 KB and show as 2, and
  // 2147483647, one byte short of 2 GiB, shows as 2,097,152. The 3 GiB case needs a size that does
  // not fit a signed 32-bit integer.
  const std::pair<double, std::u16string> cases[] = {
      {0, u"0 KB"},          {1, u"1 KB"},
      {1024, u"1 KB"},       {1536, u"2 KB"},
      {1048576, u"1,024 KB"}, {2147483647.0, u"2,097,152 KB"},
      {3.0 * 1024 * 1024 * 1024, u"3,145,728 KB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatSizeKB(bytes), text) << bytes;
}

TEST(BrowseTexts, BidiMarksAreStrippedAndLabelsWrappedLeftToRight) {
  EXPECT_EQ(StripBidiMarks(u"plain"), u"plain");
  EXPECT_EQ(StripBidiMarks(u"\u200Ea\u200Fb\u202Ac\u202Ed\u2066e\u2069"), u"abcde");
  // U+2029 and U+2065 sit one below the stripped runs that start at U+202A and U+2066, so they
  // must survive.
  EXPECT_EQ(StripBidiMarks(u"\u2029x\u2065"), u"\u2029x\u2065");
  EXPECT_EQ(WrapLeftToRight(u""), u"");
  // Marks already in the label are stripped before the new pair goes round it; an empty label gets
  // no pair at all.
  EXPECT_EQ(WrapLeftToRight(u"\u202BPDF\u202C"), u"\u202APDF\u202C");
}

TEST(BrowseTexts, CallerPatternsSplitIntoExtensionsWithoutDots) {
  using V = std::vector<std::u16string>;
  // Empty parts before the first pattern and after the last vanish, but one between two patterns
  // yields an empty extension. A part without a dot, such as "pdf", yields nothing.
  const std::pair<std::u16string, V> cases[] = {
      {u"*.pdf;*.ppdf", {u"pdf", u"ppdf"}}, {u"*.docx", {u"docx"}}, {u";;*.pdf", {u"pdf"}},
      {u"", {}},                            {u"pdf", {}},          {u"*.pdf;", {u"pdf"}},
      {u"*.pdf;;*.txt", {u"pdf", u"", u"txt"}},  {u"*.;*.a", {u"", u"a"}}};
  for (const auto& [pattern, expected] : cases) {
    // The leftover entry shows that the output is replaced, not appended to, even when the pattern
    // has no extensions.
    V out = {u"stale"};
    SplitPatternExtensions(pattern, out);
    EXPECT_EQ(out, expected);
  }
}

TEST(BrowseTexts, OnlyCodesOneToSixteenSelectAnItemType) {
  EXPECT_EQ(FilterCodeItemType(10), 13);
  EXPECT_EQ(FilterCodeItemType(1), 3);
  EXPECT_EQ(FilterCodeItemType(16), 18);
  for (int32_t code : {0, -1, 17, 100, INT32_MIN, INT32_MAX}) EXPECT_FALSE(FilterCodeItemType(code)) << code;
}

TEST(BrowseTexts, GoogleItemsAreListedWithTheirSuffixAndIconsKeyedFromTheFirstDot) {
  EXPECT_EQ(DisplayNameOf(u"Budget", 16), u"Budget.gdoc");
  EXPECT_EQ(DisplayNameOf(u"Sheet", 17), u"Sheet.gsheet");
  EXPECT_EQ(DisplayNameOf(u"Deck", 18), u"Deck.gslides");
  EXPECT_EQ(DisplayNameOf(u"a.pdf", 13), u"a.pdf");
  // The key starts at the first dot, not the last, and keeps its case, so one file type can have
  // several keys.
  EXPECT_EQ(IconKeyOf(u"report.final.pdf"), u".final.pdf");
  EXPECT_EQ(IconKeyOf(u"README"), u"file");
  EXPECT_NE(IconKeyOf(u"a.PDF"), IconKeyOf(u"a.pdf"));
}

TEST(BrowseTexts, FolderIdsAndAccountLinks) {
  EXPECT_EQ(FolderIdOfLink(DriveFilesPrefix() + u"AbC"), u"AbC");
  EXPECT_EQ(FolderIdOfLink(AccountRootLink()), u"root");
  EXPECT_EQ(FolderIdOfLink(u"plainId"), u"plainId");
  const AccountLink split = SplitAccountLink(AccountRootLink() + u" 1/refresh token");
  EXPECT_EQ(split.m_link, AccountRootLink());
  EXPECT_EQ(split.m_refreshToken, u"1/refresh token");
  // Without a blank even the link part stays empty; the text is not taken as a link on its own.
  const AccountLink none = SplitAccountLink(u"no-blank");
  EXPECT_TRUE(none.m_link.empty());
  EXPECT_TRUE(none.m_refreshToken.empty());
}

}  // namespace
