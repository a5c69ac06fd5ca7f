// The names a scenario's texts may refer to as {NAME} or {NAME.FIELD}: the run's folders, and the
// emulator items a step named with "as NAME". Other braces are text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nf::host::scenario {

// {work} the run's own folder, {temp} the user's temporary folder (ends with "/"), {profile} the host's
// profile folder.
inline constexpr const char* kBuiltInNames[] = {"work", "temp", "profile"};
// Fields of an item: {NAME} is its id.
inline constexpr const char* kItemFields[] = {"id", "link", "title"};

struct NameReference {
  std::string name;
  std::string field;  // empty: none
};

// The references in a text, in order.
[[nodiscard]] std::vector<NameReference> FindReferences(const std::string& text);
// Whether a word may be given with "as": a letter or "_", then letters, digits, "_" and "-".
[[nodiscard]] bool IsItemName(const std::string& word);
[[nodiscard]] bool IsBuiltInName(const std::string& word);
// Each reference replaced by what resolve gives; nothing when resolve has no value for one (its text
// then goes into problem).
[[nodiscard]] std::optional<std::string> ExpandReferences(
    const std::string& text, const std::function<std::optional<std::string>(const NameReference&)>& resolve,
    std::string& problem);

}  // namespace nf::host::scenario
