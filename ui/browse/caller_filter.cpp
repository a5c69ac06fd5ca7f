/*
 * Resolves a caller's combo label to its pattern once, in the constructor, then answers for each
 * display name whether the file is listed. Lists goes from the widest rule to the narrowest, so
 * the extensions are compared only when neither flag has settled the matter.
 */
#include "ui/browse/caller_filter.h"

#include "platform/base/utf.h"
#include "ui/browse/browse_texts.h"

namespace {
constexpr std::u16string_view kAllFiles = u"*.*";
}

CallerFileFilter::CallerFileFilter(const std::u16string& label,
                                   const std::map<std::u16string, std::u16string>& callerTypes) {
  std::u16string pattern;
  for (const auto& [typeLabel, typePattern] : callerTypes) {
    if (nf::EqualsIgnoreCase(typeLabel, label)) {
      pattern = typePattern;
      break;
    }
  }
  m_everything = nf::EqualsIgnoreCase(pattern, kAllFiles);
  if (!pattern.empty() && !m_everything) SplitPatternExtensions(pattern, m_extensions);
  // With extensions found, a label such as "Docs (*.doc;*.docx)" lets every file name through.
  m_broad = label.find(kAllFiles) != std::u16string::npos ||
            (!m_extensions.empty() && label.find(u';') != std::u16string::npos);
}

bool CallerFileFilter::Lists(const std::u16string& displayName) const {
  if (m_everything) return true;
  // Also the case of a label that matched no type. It comes before the m_broad test, so "*.*" in
  // the label alone lists nothing.
  if (m_extensions.empty()) return false;
  if (m_broad) return true;
  // A name without a "." has no extension: a file named "pdf" is no PDF.
  const size_t dot = displayName.rfind(u'.');
  if (dot == std::u16string::npos) return false;
  const std::u16string extension = displayName.substr(dot + 1);
  for (const std::u16string& wanted : m_extensions) {
    if (nf::EqualsIgnoreCase(extension, wanted)) return true;
  }
  return false;
}
