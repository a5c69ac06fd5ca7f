// A filter list as a calling component builds it for the pickers: each label and each pattern ended by a
// zero, the list ended by an empty label.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nf::host {

[[nodiscard]] std::u16string MakeCallerFilterList(const std::vector<std::pair<std::u16string, std::u16string>>& pairs);
// From "label|pattern|label|pattern..." (a trailing label without a pattern gets an empty one).
[[nodiscard]] std::u16string CallerFilterListFromText(const std::u16string& text);

}  // namespace nf::host
