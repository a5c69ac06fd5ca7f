/*
 * Copies out each item's data, so the result does not follow later changes of the list.
 */
#include "tests/support/recent_items.h"

namespace nf::test {

std::vector<std::u16string> RecentItemData(nf::host::ReferenceHost& host, const std::string& category) {
  std::vector<std::u16string> data;
  for (const auto& item : host.recentFiles().Items(category)) data.push_back(item.data);
  return data;
}

}  // namespace nf::test
