// The recent-file store: the Drive files the user opened, newest first, kept in the host's settings
// store and mirrored into the host's recent-file list as items of this plug-in's category. At most
// m_maxCount entries are loaded and kept; pinned entries have a key of their own and are never evicted.
#pragma once

#include <map>
#include <string>
#include <vector>

class CRecentFileStore {
 public:
  CRecentFileStore() = default;

  // Load, register the category, then the host's items of the category afresh, newest first.
  void RebuildHostList();
  bool Load();
  void RegisterHostCategory();
  // Adds text, "/" and title as the newest entry; true when stored.
  [[nodiscard]] bool AddEntry(const std::u16string& text, const std::u16string& title,
                              const std::u16string& site, const std::u16string& parentId);
  // Deletes the oldest loaded entry with exactly this text.
  void DeleteEntry(const std::u16string& entry);
  // Deletes the oldest loaded entry that is not pinned.
  void EvictOldest();
  void SetPinned(const std::u16string& entry, int pinned);
  // Deletes the entry and removes the host's item; gives the host's result.
  int32_t RemoveEntry(const std::u16string& entry);
  // Deletes the loaded "Google Drive" entries of this account (the text before an entry's first blank),
  // and every pinned value naming a file of the account.
  void RemoveAccountEntries(const std::u16string& account);
  void AddHostItem(const std::u16string& entry, int number);

  std::u16string GetRecentKey() const;
  std::u16string GetPinnedKey() const;
  // Value name -> entry text of the current service, or null.
  std::map<std::u16string, std::u16string>* CurrentEntries();

  bool m_registered = false;
  int m_maxCount = 50;
  std::map<std::u16string, std::u16string> m_personalEntries;
  std::map<std::u16string, std::u16string> m_googleEntries;
  std::vector<std::u16string> m_pinned;
  std::u16string m_serviceName;

 private:
  bool IsPinned(const std::u16string& entry) const;
  bool IsPersonal() const;
  // The current second, or a second after the newest stored entry's when that is not earlier: two files
  // added within one second must not share a name, and the one added last is the newest.
  std::u16string FreeValueName() const;
};

CRecentFileStore& GetRecentFileStore();
