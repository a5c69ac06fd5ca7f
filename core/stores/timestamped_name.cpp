/*
 * Joins and splits names at the first "@", relying on the time part never containing one.
 */
#include "core/stores/timestamped_name.h"

#include "core/host/text_helpers.h"

std::optional<std::u16string> MakeTimestampedName(const std::u16string& text) {
  std::u16string now;
  if (!FormatCurrentTime(now, false)) return std::nullopt;
  return JoinTimestampedName(now, text);
}

std::u16string JoinTimestampedName(const std::u16string& time, const std::u16string& text) {
  return time + u"@" + text;
}

// Without "@", find gives npos and substr takes the whole name; "5@a@b" gives "5".
std::u16string GetTimestamp(const std::u16string& name) { return name.substr(0, name.find(u'@')); }

std::u16string GetTimestampedText(const std::u16string& name) {
  size_t at = name.find(u'@');
  return at == std::u16string::npos ? name : name.substr(at + 1);
}
