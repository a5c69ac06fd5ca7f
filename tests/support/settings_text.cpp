/*
 * Builds settings JSON by joining text, without checking it, so callers can also make faulty
 * files.
 */
#include "tests/support/settings_text.h"

namespace nf::test {

std::string SettingsText(const std::string& keys) {
  return "{\"format\": \"nfhost-settings\", \"version\": 1, \"keys\": [" + keys + "]}\n";
}

// Text in between must bring its own trailing comma, as bob's value follows it directly; empty
// text needs none.
std::string TwoAccountsWith(const std::string& between) {
  return SettingsText(
      "{\"path\": \"Google-Docs\", \"values\": []},"
      "{\"path\": \"Google-Docs\\\\Sites\", \"values\": [[\"1700000000@ann@example.com\", \"prot1:aa\"], " +
      between +
      "[\"1700000001@bob@example.com\", \"prot1:bb\"]]},"
      "{\"path\": \"Google-Docs\\\\Sites\\\\bob@example.com\", \"values\": [[\"1700000002@Work\", \"link\"]]}");
}

}  // namespace nf::test
