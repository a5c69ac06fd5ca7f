// Whole files and folder listings, as tests read what was written.
#pragma once

#include <string>
#include <vector>

namespace nf::test {

// Reads a whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

}  // namespace nf::test
