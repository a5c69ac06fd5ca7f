/*
 * Builds a filter from a combo label and the global caller types, then tests display names against
 * it. MakeCallerListFilter does the lookup and sets the fields; Admits only reads them, so a
 * finished filter keeps its answers when g_callerFileTypes changes later.
 */
#include "ui/browse/caller_list_filter.h"

#include "core/lifecycle/globals.h"
#include "platform/base/utf.h"
#include "ui/browse/browse_texts.h"

namespace {
constexpr std::u16string_view kAllFiles = u"*.*";
}

bool CallerListFilter::Admits(const std::u16string& displayName) const {
  if (m_everything) return true;
  // Comes before the m_broad test: "*.*" in a label whose pattern gave no extension admits
  // nothing.
  if (m_extensions.empty()) return false;
  if (m_broad) return true;
  const size_t dot = displayName.rfind(u'.');
  const std::u16string extension = dot == std::u16string::npos ? displayName : displayName.substr(dot + 1);
  for (const std::u16string& allowed : m_extensions) {
    if (nf::EqualsIgnoreCase(extension, allowed)) return true;
  }
  return false;
}

CallerListFilter MakeCallerListFilter(const std::u16string& label) {
  CallerListFilter filter;
  std::u16string pattern;
  // An empty label skips the lookup, so a type stored under an empty label is not matched.
  if (!label.empty()) {
    for (const auto& [typeLabel, typePattern] : g_callerFileTypes) {
      if (nf::EqualsIgnoreCase(typeLabel, label)) {
        pattern = typePattern;
        break;
      }
    }
  }
  filter.m_everything = nf::EqualsIgnoreCase(pattern, kAllFiles);
  if (!pattern.empty() && !filter.m_everything) SplitPatternExtensions(pattern, filter.m_extensions);
  filter.m_broad = label.find(kAllFiles) != std::u16string::npos ||
                   (!filter.m_extensions.empty() && label.find(u';') != std::u16string::npos);
  return filter;
}
