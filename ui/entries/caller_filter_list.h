// A caller's filter list: consecutive pairs of zero-terminated UTF-16 texts, a label followed by its
// pattern, ended by an empty label. It is read with limits, since the caller's memory is read until a
// terminator turns up.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct CallerFilterLimits {
  static constexpr size_t kMaxPairs = 256;
  static constexpr size_t kMaxTextLength = 1024;
};

using CallerFilterPair = std::pair<std::u16string, std::u16string>;

// The pairs up to the end of the list; null counts as empty. The list is cut after kMaxPairs pairs, and
// before a pair with a text of more than kMaxTextLength characters (nothing past that text's limit is read).
[[nodiscard]] std::vector<CallerFilterPair> ReadCallerFilterList(const char16_t* list);
