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
  bool trashed = false;  // as set on the item itself
  bool hidden = false;
  bool isRoot = false;
  // Set only on copies handed out: a folder above it is in the trash, so Drive shows it trashed too.
  bool inTrashedFolder = false;
  std::string ownerEmail;
  std::vector<std::string> sharedWith;
  bool noOwner = false;
  std::string createdDate;
  std::string modifiedDate;
  uint64_t version = 1;
  std::shared_ptr<const Content> content;  // none for folders
  // The item's selfLink as answered when it is not the emulator's own (a link onto another host).
  std::string selfLinkOverride;
};

struct Account {
  std::string email;
  std::string displayName;
  std::string rootId;
  std::string permissionId;
};

// Trashed as Drive shows it: by itself or with a folder above it.
inline bool ShownTrashed(const DriveItem& item) { return item.trashed || item.inTrashedFolder; }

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
  // The item as Drive answers for it: trashed also when a folder above it is.
  std::optional<DriveItem> FindAsShown(const std::string& id) const;
  // The account's items as shown (in the order they were added) that the filter keeps; only those are
  // copied, so a page of a large folder costs one pass over the account.
  std::vector<DriveItem> ShownMatching(const std::string& email,
                                       const std::function<bool(const DriveItem&)>& keep) const;

 private:
  std::string NewId();
  // Whether a folder above the item is trashed; known folders are remembered in known (lock held).
  bool UnderTrashedFolder(const DriveItem& item, std::unordered_map<std::string, bool>& known) const;
  mutable std::mutex mutex_;
  std::map<std::string, Account> accounts_;
  std::vector<std::string> accountOrder_;
  std::unordered_map<std::string, DriveItem> items_;
  std::vector<std::string> order_;
  uint64_t nextId_ = 1;
};

}  // namespace nf::emu
