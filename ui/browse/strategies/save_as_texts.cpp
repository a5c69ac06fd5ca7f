/*
 * Cuts names, extensions and trimmed text out of strings by plain searches from the end, and asks
 * the host for a document's path.
 */
#include "ui/browse/strategies/save_as_texts.h"

#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/path_util.h"
#include "sdk/services/documents.h"

std::u16string FileNameOf(const std::u16string& path) {
  const size_t separator = nf::path::FindLastSeparator(path);
  return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

std::u16string ExtensionOf(const std::u16string& text) {
  // The last dot decides: "report.v2.pdf" gives ".pdf" here and "report.v2" in StemOf. Pass a bare
  // name, because a dot in a folder name would count too.
  const size_t dot = text.rfind(u'.');
  return dot == std::u16string::npos ? std::u16string() : text.substr(dot);
}

std::u16string StemOf(const std::u16string& name) {
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos ? name : name.substr(0, dot);
}

std::u16string TrimWhiteSpace(const std::u16string& text) {
  constexpr const char16_t* kBlanks = u" \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::u16string::npos) return {};
  // The second search cannot fail, since a non-blank character was found above.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::u16string DocumentPath(HostDocument document) {
  if (!document) return {};
  ScopedWideString path;
  CallHost<HostDocGetPath>(document, path.get());
  return path.Text();
}
