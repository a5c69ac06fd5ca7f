/*
 * Holds accounts and items in maps under one mutex, with separate vectors that remember insertion
 * order. Nothing is ever removed, so each ID in order_ has its entry in items_. An item stores
 * only its own trashed flag; FindAsShown and ShownMatching work out the effect of folders above it
 * on each read, by walking up the parents. NewId and UnderTrashedFolder take no lock and rely on
 * their caller holding it.
 */
#include "emulator/drive_store.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace nf::emu {

// Folders match this prefix as well, so callers that mean documents must also test IsFolder.
bool IsGoogleNative(const std::string& mimeType) { return mimeType.rfind("application/vnd.google-apps.", 0) == 0; }
bool IsFolder(const std::string& mimeType) { return mimeType == "application/vnd.google-apps.folder"; }

std::string NowRfc3339() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Only the part below a second: 1705314600123 ms gives 123, and the text ends up as
  // 2024-01-15T10:30:00.123Z.
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
  return text;
}

std::string DriveStore::NewId() {
  // Drive IDs are long opaque words; these keep a counter inside so that logs read in order.
  char text[40];
  // Counter value 26 is 1a in hex and gives 1EmU00000000001adRvFiLeIdX. The zero padding keeps the
  // width fixed, so text order matches creation order.
  std::snprintf(text, sizeof text, "1EmU%012llxdRvFiLeIdX", static_cast<unsigned long long>(nextId_++));
  return text;
}

void DriveStore::AddAccount(const std::string& email, const std::string& displayName) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Adding a known account again changes its display name only; its root folder and permission ID
  // stay.
  if (accounts_.count(email)) {
    accounts_[email].displayName = displayName;
    return;
  }
  DriveItem root;
  // Numbered from the account count before this one is added, so the first root has 1. Accounts
  // are never removed, so no number comes up twice.
  root.id = "0AEmU" + std::to_string(accounts_.size() + 1) + "RootFolderUk9PVA";
  root.title = "My Drive";
  root.mimeType = "application/vnd.google-apps.folder";
  root.isRoot = true;
  root.ownerEmail = email;
  root.createdDate = root.modifiedDate = NowRfc3339();
  Account account{email, displayName, root.id, std::to_string(10000000000000000000ull + accounts_.size())};
  accounts_[email] = account;
  accountOrder_.push_back(email);
  // The root is an item like any other, so OwnedBy returns it too.
  order_.push_back(root.id);
  items_[root.id] = std::move(root);
}

std::optional<Account> DriveStore::FindAccount(const std::string& email) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(email);
  if (it == accounts_.end()) return std::nullopt;
  return it->second;
}

std::string DriveStore::FirstAccountEmail() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accountOrder_.empty() ? "" : accountOrder_.front();
}

// An ID that already exists has its item replaced but keeps its place in the order. The owner and
// parents are not checked.
std::string DriveStore::Insert(DriveItem item) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (item.id.empty()) item.id = NewId();
  if (item.createdDate.empty()) item.createdDate = NowRfc3339();
  if (item.modifiedDate.empty()) item.modifiedDate = item.createdDate;
  // Copied first, because the item is moved from below.
  std::string id = item.id;
  if (!items_.count(id)) order_.push_back(id);
  items_[id] = std::move(item);
  return id;
}

std::optional<DriveItem> DriveStore::Find(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = items_.find(id);
  if (it == items_.end()) return std::nullopt;
  return it->second;
}

bool DriveStore::Modify(const std::string& id, const std::function<void(DriveItem&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = items_.find(id);
  if (it == items_.end()) return false;
  // Runs with the lock held, so the callback must not call back into the store: the mutex is not
  // recursive. It must leave the ID alone, as that is the map key, and raise version or
  // modifiedDate itself where needed.
  change(it->second);
  return true;
}

std::vector<DriveItem> DriveStore::OwnedBy(const std::string& email) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<DriveItem> out;
  for (const std::string& id : order_) {
    const DriveItem& item = items_.at(id);
    if (item.ownerEmail == email) out.push_back(item);
  }
  return out;
}

bool DriveStore::UnderTrashedFolder(const DriveItem& item, std::unordered_map<std::string, bool>& known) const {
  // Parents are walked without recursion; a cycle (which Drive forbids) ends the walk.
  std::vector<std::string> pending(item.parents.begin(), item.parents.end());
  std::unordered_map<std::string, bool> seen;
  while (!pending.empty()) {
    std::string id = std::move(pending.back());
    pending.pop_back();
    // Also spares a second visit to a folder reached through several parents.
    if (!seen.emplace(id, true).second) continue;
    if (auto memo = known.find(id); memo != known.end()) {
      if (memo->second) return true;
      continue;
    }
    auto it = items_.find(id);
    // A parent ID that is not in the store counts as not trashed.
    if (it == items_.end()) continue;
    if (it->second.trashed) {
      // Only the trashed folder itself is recorded. With a file in B and B in trashed A, B stays
      // unrecorded, since the walk does not track which path led to A; the next file in B visits B
      // again and then hits the memo for A.
      known[id] = true;
      return true;
    }
    pending.insert(pending.end(), it->second.parents.begin(), it->second.parents.end());
  }
  // Nothing above any of the walked folders is trashed.
  for (const auto& [id, unused] : seen) known.emplace(id, false);
  return false;
}

std::optional<DriveItem> DriveStore::FindAsShown(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = items_.find(id);
  if (it == items_.end()) return std::nullopt;
  DriveItem item = it->second;
  std::unordered_map<std::string, bool> known;
  item.inTrashedFolder = UnderTrashedFolder(item, known);
  return item;
}

std::vector<DriveItem> DriveStore::ShownMatching(const std::string& email,
                                                 const std::function<bool(const DriveItem&)>& keep) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Valid only within this call, while the lock keeps the folders from changing.
  std::unordered_map<std::string, bool> known;
  std::vector<DriveItem> out;
  for (const std::string& id : order_) {
    const DriveItem& stored = items_.at(id);
    if (stored.ownerEmail != email) continue;
    // An item trashed by itself needs no walk, as ShownTrashed is already true for it; its
    // inTrashedFolder stays false here, whereas FindAsShown may set it.
    bool inTrashedFolder = !stored.trashed && UnderTrashedFolder(stored, known);
    if (!inTrashedFolder) {
      if (keep(stored)) out.push_back(stored);
      continue;
    }
    // Copied before filtering so that keep sees the flag. Like Modify's callback, keep runs under
    // the lock and must not call the store.
    DriveItem shown = stored;
    shown.inTrashedFolder = true;
    if (keep(shown)) out.push_back(std::move(shown));
  }
  return out;
}

}  // namespace nf::emu
