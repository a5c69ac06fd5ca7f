/*
 * Splits and joins path text without touching the file system.
 */
#include "core/host/path_util.h"

namespace nf::path {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

size_t FindLastSeparator(const std::u16string& path) { return path.find_last_of(u"/\\"); }

bool EndsWithSeparator(const std::u16string& path) { return !path.empty() && IsSeparator(path.back()); }

std::u16string WithoutTrailingSeparator(const std::u16string& path) {
  // Removes one separator only: "a//" becomes "a/", and "/" becomes empty.
  return EndsWithSeparator(path) ? path.substr(0, path.size() - 1) : path;
}

std::u16string WithTrailingSeparator(const std::u16string& path) {
  return EndsWithSeparator(path) ? path : path + kSeparator;
}

std::u16string Join(const std::u16string& folder, const std::u16string& name) {
  // An empty folder still gains a separator, so the result is "/name", an absolute path.
  return WithTrailingSeparator(folder) + name;
}

// A leading backslash does not count, although IsSeparator accepts it.
bool IsAbsolute(const std::u16string& path) { return !path.empty() && path.front() == kSeparator; }

}  // namespace nf::path
