// The six orders of the browse dialog's file list, as three-way comparisons.
#pragma once

#include <vector>

#include "cloud/drive/drive_records.h"

// Sort keys of the file list.
constexpr int kSortKeyNone = 0;
constexpr int kSortKeyName = 1;
constexpr int kSortKeyDate = 2;
constexpr int kSortKeySize = 3;

// The parent-stack entry behind the ".." row leads in every order.
constexpr int kParentRowFirst = -100;
constexpr int kParentRowSecond = 100;

// Each answers negative when a goes first, positive when b does, and 0 when the keys are equal, so a
// stable sort keeps equal rows in their visible order. Invalid dates sort after valid ones in both
// date orders.
using FileListComparator = int (*)(const CDriveItem& a, const CDriveItem& b);
[[nodiscard]] int CompareNameAscending(const CDriveItem& a, const CDriveItem& b);
[[nodiscard]] int CompareNameDescending(const CDriveItem& a, const CDriveItem& b);
[[nodiscard]] int CompareDateNewestFirst(const CDriveItem& a, const CDriveItem& b);
[[nodiscard]] int CompareDateOldestFirst(const CDriveItem& a, const CDriveItem& b);
[[nodiscard]] int CompareSizeAscending(const CDriveItem& a, const CDriveItem& b);
[[nodiscard]] int CompareSizeDescending(const CDriveItem& a, const CDriveItem& b);

// The current sort of the file list; each direction flag is set again by a refill.
struct FileListSortState {
  int m_column = 0;
  int m_lastKey = kSortKeyNone;
  bool m_nameAscending = true;
  bool m_dateNewestFirst = true;
  bool m_sizeAscending = true;

  void ResetForRefill() { *this = FileListSortState{m_column}; }
  // Inverts the key's direction when it was the last key, records the key and column, and gives the
  // comparator to sort with; sortUp tells which arrow the column's header shows.
  [[nodiscard]] FileListComparator Choose(int column, int key, bool& sortUp);
};

// A stable sort of rows (pointers to items) by a comparator.
void StableSortRows(std::vector<const CDriveItem*>& rows, FileListComparator compare);
