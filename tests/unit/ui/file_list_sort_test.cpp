// The six orders of the browse dialog's file list over one table of rows: each is a strict weak
// ordering, keeps the ".." entry first, and a stable sort keeps equal rows in their visible order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ordering_checks.h"
#include "ui/browse/file_list_sort.h"

namespace {

// Runs hand-made rows through the six comparators and through the state that picks one of them
// when a column is chosen. Table supplies the rows, SortedTitles sorts pointers to them and
// returns the titles, and the tests compare these with exact sequences. FileListSortState is
// tested apart from the rows, as it only hands out comparators and a direction.
CDriveItem Row(std::u16string title, bool folder, double size, double date, bool validDate = true) {
  CDriveItem item;
  item.m_title = title;
  item.m_id = title;
  item.m_selfLink = u"https://www.googleapis.com/drive/v2/files/" + title;
  item.m_isFolder = folder;
  item.m_size = size;
  item.m_modified = COleDateTime(date);
  if (!validDate) item.m_modified.SetStatus(COleDateTime::invalid);
  return item;
}

// The flag m_noParent marks this row, not its title. Its date is older than each valid date in the
// table, so sorting by newest date alone would not bring it to the front.
CDriveItem ParentRow() {
  CDriveItem item = Row(u"up", true, 0, 40000);
  item.m_noParent = true;
  return item;
}

// Equal titles in other case, equal sizes, equal dates, invalid dates, folders and files.
std::vector<CDriveItem> Table() {
  // A parent row stands at both ends so that the ordering check also compares two of them, which
  // must count as equal.
  return {ParentRow(),
          Row(u"beta", false, 100, 45000),
          Row(u"Alpha", false, 100, 45000),
          Row(u"alpha", false, 2048, 44000),
          Row(u"Docs", true, 0, 45500),
          Row(u"docs", true, 0, 0, false),
          Row(u"zeta", false, 0, 0, false),
          Row(u"Gamma", false, 100, 0, false),
          Row(u"Archive", true, 0, 43000),
          ParentRow()};
}

struct Order {
  const char* name;
  FileListComparator compare;
};

const Order kOrders[] = {{"name ascending", CompareNameAscending},  {"name descending", CompareNameDescending},
                         {"date newest", CompareDateNewestFirst},   {"date oldest", CompareDateOldestFirst},
                         {"size ascending", CompareSizeAscending}, {"size descending", CompareSizeDescending}};

std::vector<std::u16string> SortedTitles(FileListComparator compare) {
  // The sorted pointers point into this vector, so it has to live until the titles are read.
  const std::vector<CDriveItem> table = Table();
  std::vector<const CDriveItem*> rows;
  // Of the ten rows this takes indexes 1 to 8, leaving out both parent rows.
  for (size_t i = 1; i + 1 < table.size(); ++i) rows.push_back(&table[i]);
  rows.push_back(&table[0]);  // the ".." entry last before sorting
  // With the parent row last, stability cannot put it first; only the comparator can.
  StableSortRows(rows, compare);
  std::vector<std::u16string> titles;
  for (const CDriveItem* row : rows) titles.push_back(row->m_noParent ? u".." : row->m_title);
  return titles;
}

TEST(FileListSort, EveryOrderIsAStrictWeakOrderingOverTheTable) {
  for (const Order& order : kOrders) {
    SCOPED_TRACE(order.name);
    EXPECT_TRUE(nf::test::IsStrictWeakOrdering(Table(), order.compare));
  }
}

TEST(FileListSort, EachOrderPutsRowsAsTheColumnPromisesAndKeepsEqualRowsInPlace) {
  using T = std::vector<std::u16string>;
  // Equal keys keep the table's order: beta before Alpha at equal size and date.
  const std::pair<FileListComparator, T> cases[] = {
      {CompareNameAscending, {u"..", u"Archive", u"Docs", u"docs", u"Alpha", u"alpha", u"beta", u"Gamma", u"zeta"}},
      {CompareNameDescending, {u"..", u"zeta", u"Gamma", u"beta", u"Alpha", u"alpha", u"Docs", u"docs", u"Archive"}},
      {CompareDateNewestFirst, {u"..", u"Docs", u"Archive", u"docs", u"beta", u"Alpha", u"alpha", u"zeta", u"Gamma"}},
      {CompareDateOldestFirst, {u"..", u"alpha", u"beta", u"Alpha", u"zeta", u"Gamma", u"Archive", u"Docs", u"docs"}},
      {CompareSizeAscending, {u"..", u"Archive", u"Docs", u"docs", u"zeta", u"beta", u"Alpha", u"Gamma", u"alpha"}},
      {CompareSizeDescending, {u"..", u"alpha", u"beta", u"Alpha", u"Gamma", u"zeta", u"Archive", u"Docs", u"docs"}},
  };
  // Invalid dates end their group in both date orders: files run alpha (44000), beta and Alpha
  // (45000), then zeta and Gamma when oldest come first. Folders go before files except in name
  // descending and date oldest. Both size orders list folders by name, so Archive precedes Docs.
  for (const auto& [compare, expected] : cases) EXPECT_EQ(SortedTitles(compare), expected);
}

TEST(FileListSort, TheDirectionFlipsOnlyOnTheSameKeyAndARefillStartsOver) {
  FileListSortState state;
  // Choose writes the direction here: true for ascending or oldest first, false for descending or
  // newest first.
  bool up = false;
  EXPECT_EQ(state.Choose(1, kSortKeyDate, up), CompareDateNewestFirst);
  EXPECT_FALSE(up);
  EXPECT_EQ(state.Choose(1, kSortKeyDate, up), CompareDateOldestFirst);
  EXPECT_TRUE(up);
  // Another key starts in its own first direction, which is ascending for size and newest first
  // for date.
  EXPECT_EQ(state.Choose(2, kSortKeySize, up), CompareSizeAscending);
  EXPECT_TRUE(up);
  // After this even a key used before starts afresh.
  state.ResetForRefill();
  EXPECT_EQ(state.Choose(0, kSortKeyName, up), CompareNameAscending);
  EXPECT_EQ(state.Choose(0, kSortKeyName, up), CompareNameDescending);
  EXPECT_FALSE(up);
  state.ResetForRefill();
  EXPECT_EQ(state.Choose(1, kSortKeyDate, up), CompareDateNewestFirst);
}

}  // namespace
