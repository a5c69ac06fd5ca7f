// The message boxes the host's user was shown, as tests read them: texts in UTF-8, oldest first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/reference_host.h"

namespace nf::test {

size_t MessageBoxCount(nf::host::ReferenceHost& host);
std::vector<std::string> MessageBoxTexts(nf::host::ReferenceHost& host);
// The text of one box; past the last one it throws std::out_of_range, which fails the test.
std::string MessageBoxText(nf::host::ReferenceHost& host, size_t index);

}  // namespace nf::test
