// The module's debugger output as the host received it, read by tests: lines in UTF-8, oldest first.
#pragma once

#include <string>
#include <vector>

#include "host/reference_host.h"

namespace nf::test {

std::vector<std::string> DebugLines(const nf::host::ReferenceHost& host);
// Whether some line holds the text.
bool DebugOutputHas(const nf::host::ReferenceHost& host, const std::string& text);
// The latest line; empty when there is none.
std::string LastDebugLine(const nf::host::ReferenceHost& host);

}  // namespace nf::test
