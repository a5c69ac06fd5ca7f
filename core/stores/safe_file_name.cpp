#include "core/stores/safe_file_name.h"

#include "platform/base/utf.h"

namespace {
// The file system's limit for one name, in bytes, less room for "(10000)".
constexpr size_t kMaxNameBytes = 255 - 7;
// Longer endings are not kept as an extension when a name must be shortened.
constexpr size_t kMaxExtensionChars = 32;

bool IsUnsafe(char16_t c) { return c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F || c == u'*' || c == u'?'; }

size_t Utf8Size(const std::u16string& text) { return nf::Utf16ToUtf8(text).size(); }

// Cuts whole characters off the end until the text fits (a surrogate pair is never split).
std::u16string CutToBytes(std::u16string text, size_t bytes) {
  while (!text.empty() && Utf8Size(text) > bytes) {
    text.pop_back();
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  }
  return text;
}
}  // namespace

std::u16string MakeSafeFileName(const std::u16string& name) {
  std::u16string safe = name;
  for (char16_t& c : safe) {
    if (IsUnsafe(c)) c = u'_';
  }
  if (safe.empty() || safe == u".") return u"_";
  if (safe == u"..") return u"__";
  // A file of that name would keep the conversion folder from being made beside it.
  if (nf::EqualsIgnoreCase(safe, kConversionFolderName)) return safe + u"_";
  if (Utf8Size(safe) <= kMaxNameBytes) return safe;
  size_t dot = safe.rfind(u'.');
  std::u16string extension;
  if (dot != std::u16string::npos && dot > 0 && safe.size() - dot <= kMaxExtensionChars) extension = safe.substr(dot);
  std::u16string base = safe.substr(0, safe.size() - extension.size());
  return CutToBytes(base, kMaxNameBytes - Utf8Size(extension)) + extension;
}
