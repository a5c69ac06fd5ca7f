// Small text helpers: paths, the current time, the host application's name.
#pragma once

#include <string>

// A copy up to and including the last '/'; the whole text when it has none.
std::u16string PathUpToLastSlash(const std::u16string& text);
// Seconds since 1970-01-01 UTC (plus one when asked) in decimal; false and out unchanged on failure.
[[nodiscard]] bool FormatCurrentTime(std::u16string& out, bool plusOne);
std::u16string GetHostAppName();
