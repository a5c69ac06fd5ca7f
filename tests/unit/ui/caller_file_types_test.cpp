// The caller file types of the pickers, built from a filter list as a caller builds it: the labels
// dropped without keepAll and the index that follows them, the Google-native types after a Word label,
// the limits of the list's reading, and the selection read only within the list.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/lifecycle/globals.h"
#include "host/caller_filter_list.h"
#include "platform/base/utf.h"
#include "tests/support/in_process/linked_module_test.h"
#include "ui/documents/caller_file_types.h"
#include "ui/entries/caller_file_types_builder.h"
#include "ui/entries/caller_filter_list.h"

namespace {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
using Labels = std::vector<std::u16string>;

const std::pair<std::u16string, std::u16string> kPdf{u"PDF (*.pdf)", u"*.pdf"};
// This label is one of the eight that are dropped unless keepAll is set, so the tests use it
// wherever an entry has to disappear.
const std::pair<std::u16string, std::u16string> kPng{u"PNG (*.png)", u"*.png"};
const std::pair<std::u16string, std::u16string> kText{u"Text (*.txt)", u"*.txt"};
const std::pair<std::u16string, std::u16string> kRtf{u"Rich Text (*.rtf)", u"*.rtf"};
const std::pair<std::u16string, std::u16string> kWord{u"Word Document (*.docx;*.doc)", u"*.docx;*.doc"};
const std::u16string kDocs = u"Google Docs (*.gdoc)";
const std::u16string kSheets = u"Google Sheets (*.gsheet)";
const std::u16string kSlides = u"Google Slides (*.gslides)";

class CallerFileTypes : public nf::test::LinkedModuleTest {
 protected:
  void SetUp() override { StartModule(); }
  // As a picker entry does: emptied, the index from the caller's 1-based filter index, then built.
  void Build(const std::u16string& list, int32_t filterIndex, bool keepAll, int32_t typeMode) {
    ClearCallerFileTypes();
    // The index must be in place before the build, which lowers it as it drops labels. A filter
    // index of 4 starts as 3, and a filter index of 0 starts as -1, which selects nothing.
    g_callerFileTypeIndex = filterIndex - 1;
    BuildCallerFileTypes(list.c_str(), keepAll, typeMode);
  }
};

// Type modes 0, 1 and 4 append the three Google labels once, after all the caller's labels, when a
// Word label was kept; modes 2 and 3 do not. Appending at the end leaves the chosen index valid,
// so these types never shift a caller's entry.
TEST_F(CallerFileTypes, DroppedLabelsMoveTheIndexAndAWordLabelBringsTheGoogleTypes) {
  struct Case {
    const char* what;
    Pairs pairs;
    // Counted from 1, as the caller gives it, while the expected index below counts from 0.
    int32_t filterIndex;
    bool keepAll;
    int32_t typeMode;
    Labels labels;
    int32_t index;
  };
  // Each dropped label at or before the chosen position lowers the index by one. With the fourth
  // of four chosen the index starts at 3, and dropping PNG at position 1 makes it 2, still Rich
  // Text. When PNG itself is chosen at position 1, the index falls to 0, the PDF before it; when
  // PNG is first and chosen, it falls from 0 to -1. A label dropped after the chosen one changes
  // nothing. In the case with all eight, 8 less 8 drops gives 0, the one PDF left.
  const Case cases[] = {
      {"PNG at 2 of 4, the fourth chosen: still the fourth", {kPdf, kPng, kText, kRtf}, 4, false, 0,
       {kPdf.first, kText.first, kRtf.first}, 2},
      {"keepAll keeps PNG", {kPdf, kPng, kText, kRtf}, 4, true, 0, {kPdf.first, kPng.first, kText.first, kRtf.first}, 3},
      {"the chosen PNG dropped: the kept pair before it", {kPdf, kPng, kText}, 2, false, 0, {kPdf.first, kText.first},
       0},
      {"the first pair dropped while chosen: -1", {kPng, kPdf}, 1, false, 0, {kPdf.first}, -1},
      {"a pair chosen before a dropped one keeps its place", {kPdf, kText, kPng}, 2, false, 0,
       {kPdf.first, kText.first}, 1},
      {"the eight labels ignore case", {{u"png (*.PNG)", u"*.png"}, {u"xps document(*.xps,*.oxps)", u"*.xps"}, kPdf},
       3, false, 0, {kPdf.first}, 0},
      {"every one of the eight", {{u"XML Spreadsheet 2003 (*.xml)", u"*.xml"}, {u"HTML (*.htm;*.html)", u"*.htm"},
                                  {u"JPEG (*.jpg,*.jpeg,*.jpe,*.jif)", u"*.jpg"}, {u"TIFF (*.tiff,*.tif)", u"*.tif"},
                                  {u"BMP (*.bmp,*.dib,*.rle)", u"*.bmp"},
                                  {u"JPEG2000 (*.jpf,*.jpx,*.jp2,*.j2k,*.jpc)", u"*.jp2"},
                                  {u"XPS Document(*.xps,*.oxps)", u"*.xps"}, kPng, kPdf},
       9, false, 0, {kPdf.first}, 0},
      {"Word with type mode 0", {kPdf, kWord}, 1, false, 0, {kPdf.first, kWord.first, kDocs, kSheets, kSlides}, 0},
      {"Word with type mode 1", {kWord}, 1, false, 1, {kWord.first, kDocs, kSheets, kSlides}, 0},
      {"Word with type mode 4", {kWord}, 1, false, 4, {kWord.first, kDocs, kSheets, kSlides}, 0},
      {"Word with type mode 3", {kPdf, kWord}, 2, false, 3, {kPdf.first, kWord.first}, 1},
      {"Word with type mode 2", {kWord}, 1, false, 2, {kWord.first}, 0},
      {"two Word labels add the types once", {kWord, {u"Word 97 (*.doc)", u"*.doc"}}, 1, false, 0,
       {kWord.first, u"Word 97 (*.doc)", kDocs, kSheets, kSlides}, 0},
      {"the extension in capitals does not count", {{u"Word (*.DOC)", u"*.DOC"}}, 1, false, 0, {u"Word (*.DOC)"}, 0},
      {"a dropped label never counts as Word", {kPdf}, 1, false, 0, {kPdf.first}, 0},
      {"an empty list", {}, 1, false, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(nf::host::MakeCallerFilterList(c.pairs), c.filterIndex, c.keepAll, c.typeMode);
    EXPECT_EQ(g_callerFileTypeLabels, c.labels);
    EXPECT_EQ(g_callerFileTypeIndex, c.index);
  }
}

TEST_F(CallerFileTypes, ALabelGivenTwiceKeepsItsFirstPatternAndShowsTwice) {
  // The labels are a list and keep both entries, but the patterns are looked up by label, where
  // the first one given wins. Choosing the second "Text" therefore still filters by *.txt, not
  // *.text.
  Build(nf::host::MakeCallerFilterList({{u"Text", u"*.txt"}, {u"Text", u"*.text"}}), 2, false, 0);
  EXPECT_EQ(g_callerFileTypeLabels, (Labels{u"Text", u"Text"}));
  ASSERT_EQ(g_callerFileTypes.size(), 1u);
  EXPECT_EQ(g_callerFileTypes.at(u"Text"), u"*.txt");
  EXPECT_EQ(g_callerFileTypes.count(kDocs), 0u);
}

TEST_F(CallerFileTypes, TheGoogleTypesCarryTheirPatterns) {
  Build(nf::host::MakeCallerFilterList({kWord}), 1, false, 0);
  EXPECT_EQ(g_callerFileTypes.at(kDocs), u"*.gdoc");
  EXPECT_EQ(g_callerFileTypes.at(kSheets), u"*.gsheet");
  EXPECT_EQ(g_callerFileTypes.at(kSlides), u"*.gslides");
}

TEST_F(CallerFileTypes, AnIndexOutsideTheListIsNoSelectionAndAnEmptyLabel) {
  struct Case {
    const char* what;
    Pairs pairs;
    int32_t filterIndex;
  };
  // Only 0 up to the number of labels less one is a selection. The first case reaches -1 through
  // the drop, the second through the caller's 0, and 3 of two labels becomes 2, one past the end.
  const Case cases[] = {
      {"-1 after a dropped first entry", {kPng, kPdf}, 1},
      {"a caller's index 0", {kPdf, kText}, 0},
      {"past the list", {kPdf, kText}, 3},
      {"far past the list", {kPdf}, 1000000},
      {"a very negative index", {kPdf}, -1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(nf::host::MakeCallerFilterList(c.pairs), c.filterIndex, false, 0);
    // All three readers must check the range for themselves, since the stored index is left out of
    // range rather than clamped.
    EXPECT_FALSE(HasCallerTypeSelection());
    EXPECT_EQ(SelectedCallerTypeLabel(), u"");
    EXPECT_FALSE(IsOfCallersChosenType(u"/tmp/a.pdf"));
  }
  // The counterpart inside the list: filter index 2 becomes 1, the Text entry. The path ends in
  // capitals, so its extension is matched against *.txt without regard to case.
  Build(nf::host::MakeCallerFilterList({kPdf, kText}), 2, false, 0);
  EXPECT_TRUE(HasCallerTypeSelection());
  EXPECT_EQ(SelectedCallerTypeLabel(), kText.first);
  EXPECT_TRUE(IsOfCallersChosenType(u"/tmp/a.TXT"));
}

TEST_F(CallerFileTypes, TheListIsReadWithinItsLimits) {
  // The limit is inclusive: a text of exactly this length is read, and one character more ends the
  // reading.
  const std::u16string longest(CallerFilterLimits::kMaxTextLength, u'x');
  const std::u16string tooLong(CallerFilterLimits::kMaxTextLength + 1, u'x');
  Pairs many;
  // Two letters make all 300 labels distinct: 27 gives "Type Bb", and the second letter runs from
  // a to l. A pair read from the wrong place would then fail the comparison below.
  for (int i = 0; i < 300; ++i) many.emplace_back(u"Type " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                                       std::u16string(1, static_cast<char16_t>(u'a' + i / 26)),
                                                   u"*.t");
  struct Case {
    const char* what;
    Pairs pairs;
    // How many pairs, counted from the start of the list, must come back unchanged.
    size_t read;
  };
  // An overlong text ends the reading instead of being skipped or shortened: its own pair is lost
  // together with every pair after it, however short, while those before it are kept. So PDF, an
  // overlong label and Text give 1. An empty pattern does not end the list.
  const Case cases[] = {
      {"256 pairs of 300", many, CallerFilterLimits::kMaxPairs},
      {"texts of the longest length", {{longest, longest}, kPdf}, 2},
      {"a label too long cuts the list there", {kPdf, {tooLong, u"*.x"}, kText}, 1},
      {"a pattern too long cuts the list there", {kPdf, kText, {u"Long", tooLong}, kRtf}, 2},
      {"an empty pattern is a pattern", {{u"None", u""}, kPdf}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CallerFilterPair> read = ReadCallerFilterList(nf::host::MakeCallerFilterList(c.pairs).c_str());
    // The count has to be right before the loop runs, because the loop uses positions of the read
    // list to index the given pairs.
    ASSERT_EQ(read.size(), c.read);
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], c.pairs[i]);
  }
  EXPECT_TRUE(ReadCallerFilterList(nullptr).empty());
  // The dialog still gets what was read.
  Build(nf::host::MakeCallerFilterList(many), 300, true, 0);
  EXPECT_EQ(g_callerFileTypeLabels.size(), CallerFilterLimits::kMaxPairs);
  // Filter index 300 becomes 299, but the labels that were read end at position 255, so the choice
  // falls outside and counts as none.
  EXPECT_FALSE(HasCallerTypeSelection());
}

TEST_F(CallerFileTypes, ANullListLeavesTheTypesEmptyAndTheIndexAsSet) {
  ClearCallerFileTypes();
  g_callerFileTypeIndex = 2;
  // Called directly because the helper passes a string's own pointer, which is never null. The
  // index stays at 2 although there are no labels, so readers still depend on the range check.
  BuildCallerFileTypes(nullptr, false, 0);
  EXPECT_TRUE(g_callerFileTypeLabels.empty());
  EXPECT_TRUE(g_callerFileTypes.empty());
  EXPECT_EQ(g_callerFileTypeIndex, 2);
}

}  // namespace
