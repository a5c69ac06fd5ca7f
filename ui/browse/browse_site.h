// Opens the browse dialog on a folder of an account, as the site page and the published entries do.
#pragma once

#include <string>

// The account link text is "<folder's API link> <refresh token>". True only when the dialog was shown;
// false when the refresh, the folder's item or its first listing failed, or the folder is deleted
// (message 1040).
[[nodiscard]] bool BrowseSite(const std::u16string& account, const std::u16string& accountLinkText, bool saveAs,
                              bool callerMode, bool multiSelect, int handOutMode);
