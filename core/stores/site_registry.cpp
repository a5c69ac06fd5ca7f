/*
 * Keeps a map of accounts in step with the settings store for the service named by m_serviceName,
 * which must be set before Load has anything to fill. Additions and renames go to the store first
 * and reach the map only once the write has succeeded. The time of last use is part of a value's
 * name, so using an account or a folder means writing a value under a new name and deleting the
 * old one. AddSiteEntry tries RefreshSiteEntry first, then WriteSiteEntry; both end in
 * WriteNamedSiteEntry, which also touches the account, and observers are told afterwards.
 */
#include "core/stores/site_registry.h"

#include <vector>

#include "core/host/host_settings.h"
#include "core/host/text_helpers.h"
#include "core/lifecycle/first_use.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_info.h"
#include "core/stores/timestamped_name.h"
#include "core/stores/token_protection.h"
#include "platform/base/utf.h"

namespace settings = nf::settings;
using namespace SettingsKeyLayout;

// The class declares the maps before the iterators, so they already exist when the iterators are
// built from them.
CDocStoreSiteInfoRegistry::CDocStoreSiteInfoRegistry()
    : m_personalIterator(std::make_shared<CRegistryIterator>(m_personalSites)),
      m_googleIterator(std::make_shared<CRegistryIterator>(m_googleSites)) {
  Load();
}

// The business service has a sites key but no map, so it gives null here just as an unset or
// unknown name does.
SiteMap* CDocStoreSiteInfoRegistry::CurrentSites() {
  if (nf::EqualsIgnoreCase(m_serviceName, kGoogleService)) return &m_googleSites;
  if (nf::EqualsIgnoreCase(m_serviceName, kPersonalService)) return &m_personalSites;
  return nullptr;
}

// The cast only lets both overloads share one lookup; the other one changes no member.
const SiteMap* CDocStoreSiteInfoRegistry::CurrentSites() const {
  return const_cast<CDocStoreSiteInfoRegistry*>(this)->CurrentSites();
}

std::shared_ptr<CRegistryIterator>* CDocStoreSiteInfoRegistry::CurrentIterator() {
  if (nf::EqualsIgnoreCase(m_serviceName, kGoogleService)) return &m_googleIterator;
  if (nf::EqualsIgnoreCase(m_serviceName, kPersonalService)) return &m_personalIterator;
  return nullptr;
}

std::u16string CDocStoreSiteInfoRegistry::GetSitesKey() const {
  if (nf::EqualsIgnoreCase(m_serviceName, kGoogleService)) return kGoogleSitesKey;
  if (nf::EqualsIgnoreCase(m_serviceName, kPersonalService)) return kPersonalSitesKey;
  if (nf::EqualsIgnoreCase(m_serviceName, kBusinessService)) return kBusinessSitesKey;
  return {};
}

void CDocStoreSiteInfoRegistry::Reload() {
  Load();
  // CurrentIterator and CurrentSites accept the same two names, so there is a map wherever an
  // iterator was found. Code holding the old shared pointer keeps the old iterator object.
  if (auto* iterator = CurrentIterator()) *iterator = std::make_shared<CRegistryIterator>(*CurrentSites());
}

bool CDocStoreSiteInfoRegistry::Load() {
  SiteMap* sites = CurrentSites();
  if (!sites) return false;
  // Cleared before the count is read, so a key without values leaves an empty map rather than the
  // former accounts.
  sites->clear();
  const std::u16string key = GetSitesKey();
  int count = settings::CountValues(key);
  if (count <= 0) return false;
  for (int i = 0; i < count; ++i) {
    auto name = settings::ValueName(key, i);
    if (!name) continue;
    auto data = settings::GetString(key, *name);
    if (!data) continue;
    std::u16string account = GetTimestampedText(*name);
    // The first value read for an account wins; a key that could not be stored safely is not offered.
    if (sites->count(account) || !IsUsableAccountKey(account)) continue;
    // An unreadable value still becomes a site, so the account and its folders stay listed.
    StoredToken stored = ReadStoredToken(*data);
    SiteInfo site = MakeSiteInfo(stored.token, GetTimestamp(*name));
    if (!stored.readable) site.m_unreadableData = *data;
    sites->emplace(account, std::move(site));
  }
  for (auto& [account, site] : *sites) LoadSiteEntries(account, site);
  return true;
}

void CDocStoreSiteInfoRegistry::LoadSiteEntries(const std::u16string& account, SiteInfo& site) {
  const std::u16string subkey = AccountSubkey(GetSitesKey(), account);
  int count = settings::CountValues(subkey);
  for (int i = 0; i < count; ++i) {
    auto name = settings::ValueName(subkey, i);
    if (!name) continue;
    auto link = settings::GetString(subkey, *name);
    // The map key is the full value name, timestamp included, because RefreshSiteEntry needs it to
    // delete the value later.
    if (link) site.m_entries[*name] = *link;
  }
}

bool CDocStoreSiteInfoRegistry::AddSite(const std::u16string& account, const std::u16string& refreshToken) {
  SiteMap* sites = CurrentSites();
  if (!sites || !IsUsableAccountKey(account)) return false;
  if (auto it = sites->find(account); it != sites->end()) {
    SiteInfo& site = it->second;
    // A new sign-in often follows a revoked token: keep the new one.
    if (!refreshToken.empty() && refreshToken != site.m_data) {
      auto stored = ProtectRefreshToken(refreshToken);
      // kSameName counts as success because the data was written even though the name did not
      // change. If protection or the write fails, the old token stays in memory. Dropping
      // m_unreadableData keeps the next TouchSite from writing the old text over the new token.
      if (stored && RenameSiteValue(account, site, *stored) != SiteValueWrite::kNotWritten) {
        site.m_data = refreshToken;
        site.m_unreadableData.reset();
      }
    } else {
      TouchSite(account);
    }
    return false;
  }
  std::u16string now;
  if (!FormatCurrentTime(now, false)) return false;
  auto stored = ProtectRefreshToken(refreshToken);
  if (!stored || !settings::SetString(GetSitesKey(), JoinTimestampedName(now, account), *stored)) return false;
  // The account's subkey exists from now on, even before a folder is recorded in it.
  const std::u16string subkey = AccountSubkey(GetSitesKey(), account);
  // Writing a value creates the key, and deleting that value leaves the key in place. A failure
  // here does not stop the account from being added.
  if (settings::SetString(subkey, account, account)) settings::DeleteValue(subkey, account);
  SiteInfo& site = (*sites)[account] = MakeSiteInfo(refreshToken, now);
  // The subkey may already hold folders, so they are read back into the new site.
  LoadSiteEntries(account, site);
  EnforceSiteLimit(account);
  return true;
}

bool CDocStoreSiteInfoRegistry::TouchSite(const std::u16string& account) {
  SiteMap* sites = CurrentSites();
  if (!sites) return false;
  auto it = sites->find(account);
  if (it == sites->end()) return false;
  SiteInfo& site = it->second;
  // Data that could not be unprotected is kept as it was stored, not replaced by an empty token.
  auto stored = site.m_unreadableData ? site.m_unreadableData : ProtectRefreshToken(site.m_data);
  return stored && RenameSiteValue(account, site, *stored) == SiteValueWrite::kRenamed;
}

// The new value is written before the others are deleted, so an interruption leaves two values for
// the account instead of none. For account "k" stored as "100@k", a rename at second 105 writes
// "105@k" and then deletes "100@k".
CDocStoreSiteInfoRegistry::SiteValueWrite CDocStoreSiteInfoRegistry::RenameSiteValue(
    const std::u16string& account, SiteInfo& site, const std::u16string& storedData) {
  std::u16string time;
  if (!FormatCurrentTime(time, true)) return SiteValueWrite::kNotWritten;
  const std::u16string name = JoinTimestampedName(time, account);
  if (!settings::SetString(GetSitesKey(), name, storedData)) return SiteValueWrite::kNotWritten;
  // The old name, and any value an interrupted rename left behind.
  DeleteSiteValues(account, name);
  if (time == site.m_timestamp) return SiteValueWrite::kSameName;
  site.m_timestamp = time;
  return SiteValueWrite::kRenamed;
}

// Names are gathered first and deleted afterwards, so no value disappears while the indexes are
// still being walked. An empty keep spares nothing, which is how RemoveSite clears the account.
void CDocStoreSiteInfoRegistry::DeleteSiteValues(const std::u16string& account, const std::u16string& keep) {
  const std::u16string key = GetSitesKey();
  std::vector<std::u16string> names;
  int count = settings::CountValues(key);
  for (int i = 0; i < count; ++i) {
    auto name = settings::ValueName(key, i);
    if (name && *name != keep && GetTimestampedText(*name) == account) names.push_back(*name);
  }
  for (const std::u16string& name : names) settings::DeleteValue(key, name);
}

bool CDocStoreSiteInfoRegistry::AddSiteEntry(const std::u16string& account, const std::u16string& title,
                                             const std::u16string& link) {
  if (!IsUsableAccountKey(account)) return false;
  // Set before either path notifies, so observers can read which account is concerned.
  m_lastChangedSite = account;
  // A false result can also mean that the link was found but its rewrite failed; the code below
  // then tries once more to write it.
  if (RefreshSiteEntry(account, title, link)) return false;
  SiteMap* sites = CurrentSites();
  if (!sites || !sites->count(account)) return false;
  bool written = WriteSiteEntry(title, account, link);
  Notify();
  return written;
}

// Finds a folder by its link, not its title, so a folder whose title changed is renamed instead of
// listed twice. With "100@Docs/" stored for a link, a call at second 105 with the title "Plans/"
// writes "105@Plans/" and removes "100@Docs/".
bool CDocStoreSiteInfoRegistry::RefreshSiteEntry(const std::u16string& account, const std::u16string& title,
                                                 const std::u16string& link) {
  SiteMap* sites = CurrentSites();
  if (!sites) return false;
  auto it = sites->find(account);
  if (it == sites->end()) return false;
  std::optional<std::u16string> oldName;
  for (const auto& [name, entryLink] : it->second.m_entries) {
    if (entryLink == link) {
      oldName = name;
      break;
    }
  }
  if (!oldName) return false;
  auto newName = WriteNamedSiteEntry(title, account, link);
  if (!newName) return false;
  // The same title within the same second gives the same name, and deleting it would remove the
  // entry just written.
  if (*oldName != *newName) {
    settings::DeleteValue(AccountSubkey(GetSitesKey(), account), *oldName);
    it->second.m_entries.erase(*oldName);
  }
  Notify();
  return true;
}

bool CDocStoreSiteInfoRegistry::WriteSiteEntry(const std::u16string& title, const std::u16string& account,
                                               const std::u16string& link) {
  return WriteNamedSiteEntry(title, account, link).has_value();
}

std::optional<std::u16string> CDocStoreSiteInfoRegistry::WriteNamedSiteEntry(const std::u16string& title,
                                                                             const std::u16string& account,
                                                                             const std::u16string& link) {
  const std::optional<std::u16string> name = MakeTimestampedName(title);
  if (!name || !settings::SetString(AccountSubkey(GetSitesKey(), account), *name, link)) return std::nullopt;
  if (SiteMap* sites = CurrentSites()) {
    if (auto it = sites->find(account); it != sites->end()) it->second.m_entries[*name] = link;
  }
  // Using a folder counts as using its account, which keeps the account away from the oldest place
  // in EnforceSiteLimit. The result is ignored: the folder is recorded even if the touch fails.
  TouchSite(account);
  return name;
}

void CDocStoreSiteInfoRegistry::EnforceSiteLimit(const std::u16string& added) {
  SiteMap* sites = CurrentSites();
  // An eleventh account is the first to pass this test; removing one brings the map back to ten.
  if (!sites || sites->size() <= kSiteLimit) return;
  // A walk of its own, so a walk of the shared iterator under way is not disturbed. Stored times may lie
  // ahead of the clock or share its second, so the account just added can come first: it stays.
  CRegistryIterator oldest(*sites);
  oldest.First();
  while (!oldest.AtEnd() && oldest.CurrentKey() == added) oldest.Next();
  if (oldest.AtEnd()) return;
  // Copied because the name is still needed after RemoveSite has erased the map entry.
  const std::u16string account = oldest.CurrentKey();
  RemoveSite(account);
  // The flag is up only during Notify, so observers can tell a removal from a change; the account
  // has already left the map by then.
  m_removingSite = true;
  m_lastChangedSite = account;
  Notify();
  m_removingSite = false;
}

// The result is also empty when the stored token could not be unprotected.
std::u16string CDocStoreSiteInfoRegistry::GetSiteData(const std::u16string& account) const {
  const SiteMap* sites = CurrentSites();
  if (!sites) return {};
  auto it = sites->find(account);
  return it == sites->end() ? std::u16string() : it->second.m_data;
}

void CDocStoreSiteInfoRegistry::RemoveSite(const std::u16string& account) {
  SiteMap* sites = CurrentSites();
  if (!sites || !IsUsableAccountKey(account) || !sites->count(account)) return;
  DeleteSiteValues(account, std::u16string());
  settings::DeleteKey(AccountSubkey(GetSitesKey(), account));
  sites->erase(account);
}

namespace {
nf::FirstUse<CDocStoreSiteInfoRegistry> g_registry(u"places store");
}

CDocStoreSiteInfoRegistry& GetSiteRegistry() { return g_registry.Get(); }

void RecordRecentFolder(const std::u16string& account, const std::u16string& folderLink,
                        const std::u16string& displayText, bool skipWhenEmpty) {
  // With skipWhenEmpty unset, an empty display text still records the link. A text of
  // "Docs/Plans/a.txt" gives the title "Docs/Plans/".
  if (displayText.empty() && skipWhenEmpty) return;
  GetSiteRegistry().AddSiteEntry(account, PathUpToLastSlash(displayText), folderLink);
}
