/*
 * Builds zero-separated filter lists from pairs, or from bar-separated text by way of pairs.
 */
#include "host/caller_filter_list.h"

namespace nf::host {

std::u16string MakeCallerFilterList(const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
  std::u16string list;
  for (const auto& [label, pattern] : pairs) {
    list += label;
    list += u'\0';
    list += pattern;
    list += u'\0';
  }
  // One pair "Text", "*.txt" ends in two zeros: the pattern's and the list's.
  list += u'\0';
  return list;
}

std::u16string CallerFilterListFromText(const std::u16string& text) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  // The "<=" lets a trailing bar yield a last empty part: "a|" gives "a" and "".
  while (!text.empty() && start <= text.size()) {
    size_t bar = text.find(u'|', start);
    if (bar == std::u16string::npos) bar = text.size();
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  // "a|b|c" becomes (a, b) and (c, empty).
  for (size_t i = 0; i < parts.size(); i += 2) pairs.emplace_back(parts[i], i + 1 < parts.size() ? parts[i + 1] : u"");
  return MakeCallerFilterList(pairs);
}

}  // namespace nf::host
