/*
 * Reads the whole file and compares it byte for byte, so an unreadable file counts as empty
 * contents.
 */
#include "tests/support/file_checks.h"

#include "tests/support/files.h"

namespace nf::test {

::testing::AssertionResult FileHolds(const std::string& path, const std::string& expected) {
  std::string actual = ReadWholeFile(path);
  if (actual == expected) return ::testing::AssertionSuccess();
  auto shown = [](const std::string& text) {
    // Text of 64 bytes is still quoted; 65 bytes become "65 bytes".
    return text.size() <= 64 ? "\"" + text + "\"" : std::to_string(text.size()) + " bytes";
  };
  return ::testing::AssertionFailure() << path << " holds " << shown(actual) << ", not " << shown(expected);
}

}  // namespace nf::test
