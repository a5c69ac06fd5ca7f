// RecentEntryText, the identity of one recent file: the account's e-mail address, a blank, the Drive
// item's link, "/" and the file's title. A title may itself hold "/", so a Drive link is read up to the
// end of its file-identifier segment (after "/drive/v2/files/") and the title is all that follows; other
// links end at the last "/".
#pragma once

#include <string>

struct RecentEntryParts {
  std::u16string account;  // before the first blank
  std::u16string rest;     // after the first blank (the whole text when it has none)
  std::u16string link;
  std::u16string title;  // empty when the rest has no "/"
};

[[nodiscard]] RecentEntryParts SplitRecentEntry(const std::u16string& entry);
// The link and title of the rest of an entry.
void SplitEntryLink(const std::u16string& rest, std::u16string& link, std::u16string& title);
std::u16string GetEntryTitle(const std::u16string& rest);
