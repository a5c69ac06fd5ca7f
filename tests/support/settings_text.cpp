#include "tests/support/settings_text.h"

#include <algorithm>
#include <filesystem>

namespace nf::test {

std::string SettingsText(const std::string& keys) {
  return "{\"format\": \"nfhost-settings\", \"version\": 1, \"keys\": [" + keys + "]}\n";
}

std::string TwoAccountsWith(const std::string& between) {
  return SettingsText(
      "{\"path\": \"Google-Docs\", \"values\": []},"
      "{\"path\": \"Google-Docs\\\\Sites\", \"values\": [[\"1700000000@ann@example.com\", \"prot1:aa\"], " +
      between +
      "[\"1700000001@bob@example.com\", \"prot1:bb\"]]},"
      "{\"path\": \"Google-Docs\\\\Sites\\\\bob@example.com\", \"values\": [[\"1700000002@Work\", \"link\"]]}");
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace nf::test
