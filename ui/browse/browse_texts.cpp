/*
 * Converts texts for the browse dialog without keeping any state: each function works from its
 * arguments, the constants here and the configured API addresses. Input that does not fit gives an
 * empty result or a fallback instead of an error. Link texts are taken apart by plain searching,
 * with no check that they are valid links.
 */
#include "ui/browse/browse_texts.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_records.h"

namespace {

bool IsBidiMark(char16_t c) {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Item types by combo code 1..16.
constexpr std::array<int32_t, 16> kFilterCodeItemTypes = {3, 1, 2, 4, 5, 6, 10, 11, 12, 13, 7, 14, 15, 16, 17, 18};

}  // namespace

std::u16string StripBidiMarks(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (!IsBidiMark(c)) out.push_back(c);
  }
  return out;
}

std::u16string WrapLeftToRight(const std::u16string& text) {
  if (text.empty()) return {};
  // Marks inside the text are stripped first, since a closing U+202C among them would end the
  // embedding early.
  return u"\u202A" + StripBidiMarks(text) + u"\u202C";
}

std::u16string FormatSizeKB(double bytes) {
  // Any started kilobyte counts: 1 byte gives 1 and 1025 bytes give 2.
  const double kilobytes = std::ceil(bytes / 1024.0);
  // An infinite size or one that is not a number gives an empty text.
  if (!std::isfinite(kilobytes) || kilobytes < 0) return {};
  char digits[64];
  const int n = std::snprintf(digits, sizeof digits, "%.0lf", kilobytes);
  if (n <= 0 || n >= static_cast<int>(sizeof digits)) return {};
  std::u16string out;
  for (int i = 0; i < n; ++i) {
    // A comma goes before a digit when the digits left from it are a multiple of three: "1234567"
    // gets one with 6 left and one with 3 left, giving "1,234,567".
    if (i > 0 && (n - i) % 3 == 0) out.push_back(u',');
    out.push_back(static_cast<char16_t>(digits[i]));
  }
  return out + u" KB";
}

void SplitPatternExtensions(std::u16string pattern, std::vector<std::u16string>& out) {
  out.clear();
  if (pattern.empty()) return;
  // Leading semicolons are dropped; a pattern made only of them becomes empty and ends the loop at
  // its first search.
  const size_t lead = pattern.find_first_not_of(u';');
  pattern.erase(0, lead == std::u16string::npos ? pattern.size() : lead);
  while (true) {
    const size_t star = pattern.find(u"*.");
    if (star == std::u16string::npos) return;
    const size_t semicolon = pattern.find(u';');
    if (semicolon == std::u16string::npos) {
      out.push_back(pattern.substr(star + 2));
      return;
    }
    // "*.pdf;*.ppdf" gives star 0 and semicolon 5, so three characters from position 2, "pdf"; the
    // next round takes "ppdf" as the last part. Where the semicolon does not lie beyond the "*.",
    // an empty entry is added, and the test keeps the unsigned subtraction from wrapping.
    out.push_back(semicolon > star + 2 ? pattern.substr(star + 2, semicolon - star - 2) : std::u16string());
    pattern.erase(0, semicolon + 1);
  }
}

std::optional<int32_t> FilterCodeItemType(int32_t code) {
  // Codes count from 1 and the table from 0, so code 7 reads entry 6, item type 10.
  if (code < 1 || code > static_cast<int32_t>(kFilterCodeItemTypes.size())) return std::nullopt;
  return kFilterCodeItemTypes[static_cast<size_t>(code - 1)];
}

std::u16string DisplayNameOf(const std::u16string& title, int32_t typeCode) {
  switch (typeCode) {
    case kTypeGoogleDocument: return title + u".gdoc";
    case kTypeGoogleSpreadsheet: return title + u".gsheet";
    case kTypeGooglePresentation: return title + u".gslides";
    default: return title;
  }
}

std::u16string IconKeyOf(const std::u16string& name) {
  // The first dot counts, not the last: "a.tar.gz" gives ".tar.gz".
  const size_t dot = name.find(u'.');
  return dot == std::u16string::npos ? std::u16string(u"file") : name.substr(dot);
}

std::u16string DriveFilesPrefix() { return kGoogleAddresses.Files() + u"/"; }

std::u16string AccountRootLink() { return kGoogleAddresses.Root(); }

std::u16string FolderIdOfLink(const std::u16string& link) {
  const std::u16string prefix = DriveFilesPrefix();
  std::u16string id = link;
  // After an erase the following text has moved up to the same position, so the search resumes
  // there.
  for (size_t at = id.find(prefix); at != std::u16string::npos; at = id.find(prefix, at)) id.erase(at, prefix.size());
  return id;
}

AccountLink SplitAccountLink(const std::u16string& text) {
  // Only the first blank splits; any later one stays in the token.
  const size_t blank = text.find(u' ');
  if (blank == std::u16string::npos) return {};
  return {text.substr(0, blank), text.substr(blank + 1)};
}
