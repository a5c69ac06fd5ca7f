/*
 * Fills a site record from its token and timestamp, leaving its folders and unreadable data empty,
 * and tests account keys.
 */
#include "core/stores/site_info.h"

#include <algorithm>

SiteInfo MakeSiteInfo(const std::u16string& data, const std::u16string& timestamp) {
  SiteInfo info;
  info.m_data = data;
  info.m_timestamp = timestamp;
  return info;
}

bool IsUsableAccountKey(const std::u16string& account) {
  return !account.empty() &&
         std::none_of(account.begin(), account.end(), [](char16_t c) { return c == u'\\' || c < 0x20 || c == 0x7F; });
}
