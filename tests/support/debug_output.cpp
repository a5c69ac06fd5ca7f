/*
 * Tests read the host's UTF-16 debugger lines through these functions, which convert them to
 * UTF-8: as a full list, as a substring search over that list, or as the newest line alone.
 */
#include "tests/support/debug_output.h"

#include "platform/base/utf.h"

namespace nf::test {

std::vector<std::string> DebugLines(const nf::host::ReferenceHost& host) {
  std::vector<std::string> lines;
  for (const auto& line : host.debugOutput()) lines.push_back(nf::Utf16ToUtf8(line));
  return lines;
}

bool DebugOutputHas(const nf::host::ReferenceHost& host, const std::string& text) {
  for (const auto& line : DebugLines(host)) {
    // An empty text is found at position 0, so one line is enough for a match.
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string LastDebugLine(const nf::host::ReferenceHost& host) {
  const auto& lines = host.debugOutput();
  return lines.empty() ? std::string() : nf::Utf16ToUtf8(lines.back());
}

}  // namespace nf::test
