// Paths on this platform: levels are joined with '/', and splitting accepts '\' as well as '/', so text
// composed the way the module was designed (a folder, a backslash, a name) still splits where it should.
#pragma once

#include <string>

namespace nf::path {

constexpr char16_t kSeparator = u'/';

bool IsSeparator(char16_t c);
// The position of the last separator, or npos.
size_t FindLastSeparator(const std::u16string& path);
bool EndsWithSeparator(const std::u16string& path);
// The path without one trailing separator.
std::u16string WithoutTrailingSeparator(const std::u16string& path);
// The path ending with exactly one separator (unchanged when it has one).
std::u16string WithTrailingSeparator(const std::u16string& path);
// folder, one separator, name.
std::u16string Join(const std::u16string& folder, const std::u16string& name);
bool IsAbsolute(const std::u16string& path);

}  // namespace nf::path
