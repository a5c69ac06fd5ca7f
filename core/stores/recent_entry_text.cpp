/*
 * Cuts an entry at its first blank, then the rest at the slash that ends its link.
 */
#include "core/stores/recent_entry_text.h"

namespace {
constexpr std::u16string_view kDriveFilesPath = u"/drive/v2/files/";
}

void SplitEntryLink(const std::u16string& rest, std::u16string& link, std::u16string& title) {
  size_t end = std::u16string::npos;
  if (size_t files = rest.find(kDriveFilesPath); files != std::u16string::npos) {
    // With "/drive/v2/files/abc/x/y.pdf" the search starts at "abc", so the title is "x/y.pdf";
    // the last slash would give "y.pdf".
    end = rest.find(u'/', files + kDriveFilesPath.size());
  } else {
    end = rest.rfind(u'/');
  }
  if (end == std::u16string::npos) {
    link = rest;
    title.clear();
    return;
  }
  // The link is written before the title is read, so rest must not be the same string as link.
  link = rest.substr(0, end);
  title = rest.substr(end + 1);
}

RecentEntryParts SplitRecentEntry(const std::u16string& entry) {
  RecentEntryParts parts;
  size_t blank = entry.find(u' ');
  if (blank == std::u16string::npos) {
    parts.rest = entry;
  } else {
    parts.account = entry.substr(0, blank);
    parts.rest = entry.substr(blank + 1);
  }
  SplitEntryLink(parts.rest, parts.link, parts.title);
  return parts;
}

std::u16string GetEntryTitle(const std::u16string& rest) {
  std::u16string link, title;
  SplitEntryLink(rest, link, title);
  return title;
}
