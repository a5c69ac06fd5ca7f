/*
 * Orders the file list with three-way comparators built in layers: the ".." row, then folders
 * against files, then the column's own key. FileListSortState::Choose picks the comparator for a
 * column and remembers each key's direction between calls. StableSortRows applies any of these
 * comparators to a vector of item pointers.
 */
#include "ui/browse/file_list_sort.h"

#include <algorithm>
#include <string_view>

#include "platform/base/utf.h"

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// When one text is a prefix of the other the shorter goes first: "Plan" before "Plan 2".
int CompareIgnoreCase(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = nf::AsciiLower(a[i]);
    const char16_t y = nf::AsciiLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The ".." rule: non-zero when exactly one of the two carries the parent flag.
int CompareParentRow(const CDriveItem& a, const CDriveItem& b) {
  if (a.m_noParent == b.m_noParent) return 0;
  return a.m_noParent ? kParentRowFirst : kParentRowSecond;
}

// Folders before files when foldersFirst, else files before folders; 0 when both are of one kind.
int CompareKind(const CDriveItem& a, const CDriveItem& b, bool foldersFirst) {
  if (a.m_isFolder == b.m_isFolder) return 0;
  // For a folder a and a file b with foldersFirst false, true == false fails, so the result is 1
  // and the file leads.
  return (a.m_isFolder == foldersFirst) ? -1 : 1;
}

bool IsValidDate(const CDriveItem& item) { return item.m_modified.GetStatus() == COleDateTime::valid; }

// Earlier dates first; invalid dates after valid ones and equal among themselves.
int CompareDatesOldestFirst(const CDriveItem& a, const CDriveItem& b) {
  const bool va = IsValidDate(a), vb = IsValidDate(b);
  if (va != vb) return va ? -1 : 1;
  // Both items have the same validity here, so one test covers both, and m_dt is read only for
  // valid dates.
  if (!va) return 0;
  const double da = a.m_modified.m_dt, db = b.m_modified.m_dt;
  return da < db ? -1 : (db < da ? 1 : 0);
}

// Not the negation of CompareDatesOldestFirst, which would also bring invalid dates to the front.
int CompareDatesNewestFirst(const CDriveItem& a, const CDriveItem& b) {
  const bool va = IsValidDate(a), vb = IsValidDate(b);
  if (va != vb) return va ? -1 : 1;
  if (!va) return 0;
  const double da = a.m_modified.m_dt, db = b.m_modified.m_dt;
  return db < da ? -1 : (da < db ? 1 : 0);
}

// Compares instead of subtracting: a difference of 0.4 would turn into 0 as an int.
int CompareSizes(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

int CompareNameAscending(const CDriveItem& a, const CDriveItem& b) {
  if (int r = CompareParentRow(a, b)) return r;
  if (int r = CompareKind(a, b, true)) return r;
  return Sign(CompareIgnoreCase(a.m_title, b.m_title));
}

// The ".." row is settled before the negation, which would otherwise send it to the bottom. The
// negation also reverses the kind layer, so files precede folders here.
int CompareNameDescending(const CDriveItem& a, const CDriveItem& b) {
  if (int r = CompareParentRow(a, b)) return r;
  return -CompareNameAscending(a, b);
}

int CompareDateNewestFirst(const CDriveItem& a, const CDriveItem& b) {
  if (int r = CompareParentRow(a, b)) return r;
  if (int r = CompareKind(a, b, true)) return r;
  return CompareDatesNewestFirst(a, b);
}

int CompareDateOldestFirst(const CDriveItem& a, const CDriveItem& b) {
  if (int r = CompareParentRow(a, b)) return r;
  if (int r = CompareKind(a, b, false)) return r;
  return CompareDatesOldestFirst(a, b);
}

int CompareSizeAscending(const CDriveItem& a, const CDriveItem& b) {
  if (int r = CompareParentRow(a, b)) return r;
  if (int r = CompareKind(a, b, true)) return r;
  // Both items are of one kind by now, so testing a is enough. Folders are ordered by link text,
  // not by size.
  if (a.m_isFolder) return Sign(CompareIgnoreCase(a.m_selfLink, b.m_selfLink));
  return CompareSizes(a.m_size, b.m_size);
}

int CompareSizeDescending(const CDriveItem& a, const CDriveItem& b) {
  if (int r = CompareParentRow(a, b)) return r;
  if (int r = CompareKind(a, b, false)) return r;
  // Folders keep the ascending link order here; only the file sizes are reversed.
  if (a.m_isFolder) return Sign(CompareIgnoreCase(a.m_selfLink, b.m_selfLink));
  return -CompareSizes(a.m_size, b.m_size);
}

FileListComparator FileListSortState::Choose(int column, int key, bool& sortUp) {
  // Only a repeat of the last key flips its direction. After a refill sorted by name, a click on
  // the name column gives descending, while a first click on the date column gives newest first.
  if (key == m_lastKey) {
    if (key == kSortKeyName) m_nameAscending = !m_nameAscending;
    if (key == kSortKeyDate) m_dateNewestFirst = !m_dateNewestFirst;
    if (key == kSortKeySize) m_sizeAscending = !m_sizeAscending;
  }
  m_lastKey = key;
  m_column = column;
  switch (key) {
    case kSortKeyDate:
      // Newest first shows the down arrow, hence the inversion.
      sortUp = !m_dateNewestFirst;
      return m_dateNewestFirst ? CompareDateNewestFirst : CompareDateOldestFirst;
    case kSortKeySize:
      sortUp = m_sizeAscending;
      return m_sizeAscending ? CompareSizeAscending : CompareSizeDescending;
    default:
      sortUp = m_nameAscending;
      return m_nameAscending ? CompareNameAscending : CompareNameDescending;
  }
}

void StableSortRows(std::vector<const CDriveItem*>& rows, FileListComparator compare) {
  // Only a negative result counts as less; counting 0 too would break the strict weak ordering
  // std::stable_sort requires.
  std::stable_sort(rows.begin(), rows.end(),
                   [compare](const CDriveItem* a, const CDriveItem* b) { return compare(*a, *b) < 0; });
}
