// Checks of what a file holds that keep large contents out of the failure message.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace nf::test {

// Whether the file holds exactly the bytes; a failure shows short contents, and only the size of long ones.
::testing::AssertionResult FileHolds(const std::string& path, const std::string& expected);

}  // namespace nf::test
