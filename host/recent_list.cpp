/*
 * Keeps categories and recent items in two flat vectors, in the order they were added, and
 * searches them from the front. Items are not checked against the categories or for duplicates.
 * The counters record calls, including those that change nothing.
 */
#include "host/recent_list.h"

#include <algorithm>

namespace nf::host {

int32_t RecentList::RegisterCategory(RecentCategory category) {
  ++registrationAttempts_;
  if (refuseCategories || category.name.empty()) return 0;
  if (!Category(category.name)) categories_.push_back(std::move(category));
  return 1;
}

void RecentList::ClearCategory(const std::string& category) {
  ++clears_;
  std::erase_if(items_, [&](const RecentItem& item) { return item.category == category; });
}

void RecentList::AddItem(RecentItem item) { items_.push_back(std::move(item)); }

int32_t RecentList::RemoveItem(const std::string& category, const std::u16string& data) {
  auto it = std::find_if(items_.begin(), items_.end(),
                         [&](const RecentItem& item) { return item.category == category && item.data == data; });
  if (it == items_.end()) return 0;
  // Just the first match goes; a duplicate added later stays until another call.
  items_.erase(it);
  return 1;
}

const RecentCategory* RecentList::Category(const std::string& name) const {
  for (const RecentCategory& c : categories_) {
    // The pointer is into the vector, so a later registration may invalidate it.
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::vector<RecentItem> RecentList::Items(const std::string& category) const {
  std::vector<RecentItem> result;
  for (const RecentItem& item : items_) {
    if (item.category == category) result.push_back(item);
  }
  return result;
}

const RecentItem* RecentList::Find(const std::string& category, const std::u16string& data) const {
  for (const RecentItem& item : items_) {
    // Among duplicates the earliest added is found; adding, removing or clearing items may
    // invalidate the pointer.
    if (item.category == category && item.data == data) return &item;
  }
  return nullptr;
}

}  // namespace nf::host
