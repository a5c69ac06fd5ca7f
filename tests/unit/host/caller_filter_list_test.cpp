// A filter list as a caller builds it: zero-ended labels and patterns, ended by an empty label.
#include <gtest/gtest.h>

#include <string>

#include "host/caller_filter_list.h"

namespace {

using nf::host::CallerFilterListFromText;
using nf::host::MakeCallerFilterList;
using namespace std::string_literals;

TEST(CallerFilterList, EachTextEndsWithAZeroAndTheListWithAnEmptyLabel) {
  EXPECT_EQ(MakeCallerFilterList({{u"PDF", u"*.pdf"}, {u"Text", u"*.txt"}}), u"PDF\0*.pdf\0Text\0*.txt\0\0"s);
  EXPECT_EQ(MakeCallerFilterList({}), u"\0"s);
  struct Case {
    std::u16string text;
    std::u16string list;
  };
  const Case cases[] = {
      {u"PDF|*.pdf|Text|*.txt", u"PDF\0*.pdf\0Text\0*.txt\0\0"s},
      {u"PDF|*.pdf|Lone", u"PDF\0*.pdf\0Lone\0\0\0"s},
      {u"None||PDF|*.pdf", u"None\0\0PDF\0*.pdf\0\0"s},
      {u"", u"\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(CallerFilterListFromText(c.text), c.list);
}

}  // namespace
