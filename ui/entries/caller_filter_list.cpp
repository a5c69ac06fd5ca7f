#include "ui/entries/caller_filter_list.h"

#include <optional>

namespace {
// The text at the cursor up to its terminator, the cursor moved past it; none when no terminator comes
// within the limit.
std::optional<std::u16string> ReadText(const char16_t*& cursor) {
  for (size_t length = 0; length <= CallerFilterLimits::kMaxTextLength; ++length) {
    if (cursor[length] == u'\0') {
      std::u16string text(cursor, length);
      cursor += length + 1;
      return text;
    }
  }
  return std::nullopt;
}
}  // namespace

std::vector<CallerFilterPair> ReadCallerFilterList(const char16_t* list) {
  std::vector<CallerFilterPair> pairs;
  if (!list) return pairs;
  const char16_t* cursor = list;
  while (pairs.size() < CallerFilterLimits::kMaxPairs && *cursor != u'\0') {
    std::optional<std::u16string> label = ReadText(cursor);
    if (!label) break;
    std::optional<std::u16string> pattern = ReadText(cursor);
    if (!pattern) break;
    pairs.emplace_back(std::move(*label), std::move(*pattern));
  }
  return pairs;
}
