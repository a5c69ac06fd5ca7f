/*
 * Decides whether a file is of the type the caller chose, working from the global label list,
 * index and pattern list. The index selects a label, the label finds a pattern, and the pattern is
 * split into extensions to compare with the file's own. Nothing is cached, so a changed global
 * counts from the next call.
 */
#include "ui/documents/caller_file_types.h"

#include "core/host/path_util.h"
#include "core/lifecycle/globals.h"
#include "platform/base/utf.h"

namespace {
constexpr const char16_t* kDefaultPattern = u"*.pdf";

std::u16string Trimmed(const std::u16string& text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// The chosen type's pattern; empty when the choice names no type.
std::u16string ChosenPattern() {
  // Without labels the index is not consulted. With labels, a bad index or unmatched label gives
  // an empty pattern, which allows no file.
  if (g_callerFileTypeLabels.empty()) return kDefaultPattern;
  if (!HasCallerTypeSelection()) return {};
  const std::u16string label = SelectedCallerTypeLabel();
  for (const auto& [typeLabel, pattern] : g_callerFileTypes) {
    if (nf::EqualsIgnoreCase(typeLabel, label)) return pattern;
  }
  return {};
}
}  // namespace

bool HasCallerTypeSelection() {
  return g_callerFileTypeIndex >= 0 && static_cast<size_t>(g_callerFileTypeIndex) < g_callerFileTypeLabels.size();
}

std::u16string SelectedCallerTypeLabel() {
  return HasCallerTypeSelection() ? g_callerFileTypeLabels[static_cast<size_t>(g_callerFileTypeIndex)] : std::u16string();
}

std::vector<std::u16string> PatternExtensions(const std::u16string& pattern) {
  std::vector<std::u16string> extensions;
  size_t start = 0;
  // An empty pattern or a trailing ";" yields an empty part, which the size test below drops.
  while (start <= pattern.size()) {
    size_t end = pattern.find(u';', start);
    if (end == std::u16string::npos) end = pattern.size();
    const std::u16string part = Trimmed(pattern.substr(start, end - start));
    // "*.docx; *.*" yields only ".docx"; "*.tar.gz" is refused for its second dot.
    if (part.size() > 2 && part.compare(0, 2, u"*.") == 0 && part.find_first_of(u"*?./\\", 2) == std::u16string::npos) {
      extensions.push_back(part.substr(1));
    }
    start = end + 1;
  }
  return extensions;
}

bool IsOfCallersChosenType(const std::u16string& path) {
  const size_t separator = nf::path::FindLastSeparator(path);
  const std::u16string name = separator == std::u16string::npos ? path : path.substr(separator + 1);
  // Searched in the name alone, so "a.b/readme" has no extension.
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return false;
  const std::u16string extension = name.substr(dot);
  for (const std::u16string& allowed : PatternExtensions(ChosenPattern())) {
    if (nf::EqualsIgnoreCase(extension, allowed)) return true;
  }
  return false;
}
