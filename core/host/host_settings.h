// The host's settings store as the module uses it: key paths with '\' between levels, named string
// values. Each call goes to the host; string handles are released on every path.
#pragma once

#include <optional>
#include <string>

namespace nf::settings {

[[nodiscard]] bool SetString(const std::u16string& key, const std::u16string& name, const std::u16string& data);
[[nodiscard]] std::optional<std::u16string> GetString(const std::u16string& key, const std::u16string& name);
int CountValues(const std::u16string& key);
[[nodiscard]] std::optional<std::u16string> ValueName(const std::u16string& key, int index);
void DeleteValue(const std::u16string& key, const std::u16string& name);
void DeleteKey(const std::u16string& key);

}  // namespace nf::settings
