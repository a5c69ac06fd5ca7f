// One stored account (site) of the places store, and the key it is stored under.
#pragma once

#include <map>
#include <optional>
#include <string>

struct SiteInfo {
  std::u16string m_data;       // the refresh token, unprotected
  std::u16string m_timestamp;  // the decimal timestamp of the site's value name
  // RecentFolderEntry name -> folder link, in code-unit order of the names.
  std::map<std::u16string, std::u16string> m_entries;
  // The stored data as read, when it could not be unprotected: it is written back unchanged rather than
  // replaced by the empty token that stands for it in memory.
  std::optional<std::u16string> m_unreadableData;
};

SiteInfo MakeSiteInfo(const std::u16string& data, const std::u16string& timestamp);

// Account key -> site, in code-unit order of the keys (letter case matters).
using SiteMap = std::map<std::u16string, SiteInfo>;

// The account key: the signed-in user's e-mail address. It names a value and a subkey of the settings
// store and a temporary folder, so a key that is empty or that holds a '\' or a control character (it
// would name the sites key itself, or nest keys) is refused wherever one is stored or removed.
[[nodiscard]] bool IsUsableAccountKey(const std::u16string& account);
