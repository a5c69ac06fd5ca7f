/*
 * Builds a site record whose other members stay as default-constructed.
 */
#include "core/site_info.h"

SiteInfo MakeSiteInfo(const std::u16string& data, const std::u16string& timestamp) {
  SiteInfo info;
  info.m_data = data;
  info.m_timestamp = timestamp;
  return info;
}
