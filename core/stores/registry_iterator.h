// A walk over the accounts of a site map in order of last use, oldest first. The walk holds the time
// order by value (timestamp and account key), so it stays valid when the store reloads its map during
// the walk; a site that a reload removed is still named by CurrentKey and has no SiteInfo any more.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/stores/site_info.h"

// A position in the current site's entries, held as the entry name it stands at (none: the end), so a
// reload of the entries does not invalidate it.
using EntryPosition = std::optional<std::u16string>;

class CRegistryIterator {
 public:
  explicit CRegistryIterator(SiteMap& sites);
  CRegistryIterator(const CRegistryIterator&) = delete;
  CRegistryIterator& operator=(const CRegistryIterator&) = delete;

  // Rebuilds the time order from every site and stands at its first element (the oldest site).
  void First();
  void Next();
  bool AtEnd() const;
  // Exact lookup; on success the found site becomes the current one.
  bool Find(const std::u16string& account);
  // The account key of the current site; valid after First or Next reached a site or Find succeeded.
  std::u16string CurrentKey() const;
  // The current site as the map holds it now, or null.
  const SiteInfo* CurrentSite() const;
  // The folder title of the entry just before m_entryBackward in the current site's entries.
  std::u16string PreviousEntryTitle() const;

  SiteMap& m_sites;
  std::optional<std::u16string> m_current;
  EntryPosition m_entryForward;
  EntryPosition m_entryBackward;
  // Timestamp -> account key; equal timestamps keep the key that sorts last first.
  std::multimap<std::u16string, std::u16string> m_byTime;
  std::multimap<std::u16string, std::u16string>::const_iterator m_walk;
};
