// The drives of all accounts, in memory. Every operation locks; readers get copies.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "emulator/content.h"

namespace nf::emu {

struct DriveItem {
  std::string id;
  std::string title;
  std::string mimeType;
  std::vector<std::string> parents;
  bool trashed = false;
  bool hidden = false;
  bool isRoot = false;
  std::string ownerEmail;
  std::vector<std::string> sharedWith;
  bool noOwner = false;
  std::string createdDate;
  std::string modifiedDate;
  uint64_t version = 1;
  std::shared_ptr<const Content> content;  // none for folders
};

struct Account {
  std::string email;
  std::string displayName;
  std::string rootId;
  std::string permissionId;
};

bool IsGoogleNative(const std::string& mimeType);
bool IsFolder(const std::string& mimeType);
std::string NowRfc3339();

class DriveStore {
 public:
  void AddAccount(const std::string& email, const std::string& displayName);
  std::optional<Account> FindAccount(const std::string& email) const;
  std::string FirstAccountEmail() const;
  std::string Insert(DriveItem item);
  std::optional<DriveItem> Find(const std::string& id) const;
  bool Modify(const std::string& id, const std::function<void(DriveItem&)>& change);
  std::vector<DriveItem> OwnedBy(const std::string& email) const;  // in the order they were added

 private:
  std::string NewId();
  mutable std::mutex mutex_;
  std::map<std::string, Account> accounts_;
  std::vector<std::string> accountOrder_;
  std::unordered_map<std::string, DriveItem> items_;
  std::vector<std::string> order_;
  uint64_t nextId_ = 1;
};

}  // namespace nf::emu
