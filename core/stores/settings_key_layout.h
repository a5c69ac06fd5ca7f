// Where the stores keep their values in the host's settings store.
#pragma once

#include <string>

namespace SettingsKeyLayout {

inline const std::u16string kGoogleService = u"Google Drive";
inline const std::u16string kPersonalService = u"OneDrive-Personal";
inline const std::u16string kBusinessService = u"OneDrive-Business";

// Values: TimestampedName of the account key -> the protected refresh token.
inline const std::u16string kGoogleSitesKey = u"Google-Docs\\Sites";
inline const std::u16string kPersonalSitesKey = u"OneDrive-Personal\\Sites";
inline const std::u16string kBusinessSitesKey = u"OneDrive-Business\\Sites";

// Values: TimestampedName of a folder title -> the folder's link.
inline std::u16string AccountSubkey(const std::u16string& sitesKey, const std::u16string& account) {
  return sitesKey + u"\\" + account;
}
// Values: a folder link -> "".
inline std::u16string PinnedSubkey(const std::u16string& accountSubkey) { return accountSubkey + u"\\Pinned"; }

// Values: decimal seconds -> RecentEntryText; the pinned key: RecentEntryText -> "".
inline const std::u16string kGoogleRecentKey = u"Google-Docs\\RecentFile";
inline const std::u16string kPersonalRecentKey = u"OneDrive-Personal\\RecentFile";
inline const std::u16string kBusinessRecentKey = u"OneDrive-Business\\RecentFile";
inline const std::u16string kGooglePinnedKey = u"Google-Docs\\RecentFile\\Pinned";
inline const std::u16string kPersonalPinnedKey = u"OneDrive-Personal\\RecentFile\\Pinned";

}  // namespace SettingsKeyLayout
