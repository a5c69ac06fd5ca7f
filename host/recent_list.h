// The host's recent-file list: categories that plug-ins register, and their items in the order added.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/services/recent_files.h"

namespace nf::host {

struct RecentCategory {
  std::string name;  // the host's 8-bit form
  std::string extension;
  std::u16string title;
  int32_t reserved = 0;
  int32_t order = 0;
};

struct RecentItem {
  std::string category;
  std::u16string data;
  std::u16string displayText;
  std::u16string secondText;
  HostRecentItemClickHandler onClick = nullptr;
  int32_t sixth = 0;
  bool pinned = false;
  int32_t eighth = 0;
};

class RecentList {
 public:
  // Non-zero when registered; registering a category again succeeds and keeps the first registration.
  int32_t RegisterCategory(RecentCategory category);
  void ClearCategory(const std::string& category);
  void AddItem(RecentItem item);
  // 1 when an item with this data was removed, else 0.
  int32_t RemoveItem(const std::string& category, const std::u16string& data);
  void Refresh() { ++refreshes_; }

  const RecentCategory* Category(const std::string& name) const;
  const std::vector<RecentCategory>& categories() const { return categories_; }
  // The items of a category, in the order shown.
  std::vector<RecentItem> Items(const std::string& category) const;
  const RecentItem* Find(const std::string& category, const std::u16string& data) const;
  const std::vector<RecentItem>& items() const { return items_; }
  int Refreshes() const { return refreshes_; }
  int Clears() const { return clears_; }
  int RegistrationAttempts() const { return registrationAttempts_; }

  // Switches a test sets: refuse category registrations; the number of unpinned folders a list shows.
  bool refuseCategories = false;
  int32_t displayCount = 10;

 private:
  std::vector<RecentCategory> categories_;
  std::vector<RecentItem> items_;
  int refreshes_ = 0;
  int clears_ = 0;
  int registrationAttempts_ = 0;
};

}  // namespace nf::host
