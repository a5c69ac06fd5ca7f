// Settings files as the reference host writes them, for tests that start from a given file.
#pragma once

#include <string>

namespace nf::test {

// A settings file around the given entries of its "keys" list.
std::string SettingsText(const std::string& keys);
// Two accounts (ann@example.com, bob@example.com) as the module keeps them, with one recent folder of
// bob's; `between` goes between the two accounts' values, e.g. an entry of the wrong kind.
std::string TwoAccountsWith(const std::string& between);

}  // namespace nf::test
