// The places store: the accounts (sites) the user has signed in with, each with its refresh token, the
// time it was last used and its recently used folders, kept in the host's settings store. One object per
// process, the subject its observers watch.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/stores/observer.h"
#include "core/stores/registry_iterator.h"
#include "core/stores/site_info.h"

class CDocStoreSiteInfoRegistry : public CSubject {
 public:
  // Loads with no service, which loads nothing.
  CDocStoreSiteInfoRegistry();

  // Load, then a new iterator over the current service's map replaces that service's iterator.
  void Reload();
  // False when the service has no site map or its sites key has no values.
  bool Load();
  // True when the account was new and has been stored. A stored account gets a new timestamp, and a new
  // refresh token that is not empty and differs from the stored one replaces it; the result is then false.
  bool AddSite(const std::u16string& account, const std::u16string& refreshToken);
  // A new timestamp for the account; true when the stored name changed.
  bool TouchSite(const std::u16string& account);
  // Records a used folder; true only when a new entry was written. Notifies the observers.
  bool AddSiteEntry(const std::u16string& account, const std::u16string& title, const std::u16string& link);
  bool RefreshSiteEntry(const std::u16string& account, const std::u16string& title, const std::u16string& link);
  [[nodiscard]] bool WriteSiteEntry(const std::u16string& title, const std::u16string& account,
                                    const std::u16string& link);
  // Drops the least recently used account other than the one just added while more than ten are
  // stored, one per call.
  void EnforceSiteLimit(const std::u16string& added);
  // The refresh token, or empty when the account is not stored.
  std::u16string GetSiteData(const std::u16string& account) const;
  // Removes every value of the account from the sites key, its subkey and its map entry; notifies nobody.
  void RemoveSite(const std::u16string& account);
  std::u16string GetSitesKey() const;
  std::u16string GetServiceName() const { return m_serviceName; }

  // The current service's map and iterator, or null.
  SiteMap* CurrentSites();
  const SiteMap* CurrentSites() const;
  std::shared_ptr<CRegistryIterator>* CurrentIterator();

  SiteMap m_personalSites;
  SiteMap m_googleSites;
  std::shared_ptr<CRegistryIterator> m_personalIterator;
  std::shared_ptr<CRegistryIterator> m_googleIterator;
  std::u16string m_lastChangedSite;
  bool m_removingSite = false;
  std::u16string m_serviceName;

  static constexpr size_t kSiteLimit = 10;

 private:
  void LoadSiteEntries(const std::u16string& account, SiteInfo& site);
  // WriteSiteEntry giving the name it wrote.
  std::optional<std::u16string> WriteNamedSiteEntry(const std::u16string& title, const std::u16string& account,
                                                    const std::u16string& link);
  enum class SiteValueWrite { kNotWritten, kSameName, kRenamed };
  // Writes the account's value under a new timestamp with this stored data and deletes its other values.
  // Within the second of the last rename the name stays the same, but the data is still written.
  [[nodiscard]] SiteValueWrite RenameSiteValue(const std::u16string& account, SiteInfo& site,
                                               const std::u16string& storedData);
  void DeleteSiteValues(const std::u16string& account, const std::u16string& keep);
};

CDocStoreSiteInfoRegistry& GetSiteRegistry();

// Recording a folder used with an account, as a recent folder of the places store.
// Nothing when the display text is empty and skipWhenEmpty is set. The folder title is the display text
// up to and including its last "/".
void RecordRecentFolder(const std::u16string& account, const std::u16string& folderLink,
                        const std::u16string& displayText, bool skipWhenEmpty);
