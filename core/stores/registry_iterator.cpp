/*
 * Walks a snapshot of timestamp and key pairs that First takes and Next steps through, comparing
 * timestamps as text. The current key is kept apart from the walk, and its site is looked up
 * afresh at each request.
 */
#include "core/stores/registry_iterator.h"

#include "core/stores/timestamped_name.h"

CRegistryIterator::CRegistryIterator(SiteMap& sites) : m_sites(sites), m_walk(m_byTime.end()) {}

void CRegistryIterator::First() {
  m_byTime.clear();
  // Inserted from the last key down, so among equal timestamps the key that sorts last comes first.
  for (auto it = m_sites.rbegin(); it != m_sites.rend(); ++it) m_byTime.emplace(it->second.m_timestamp, it->first);
  m_walk = m_byTime.begin();
  if (m_walk != m_byTime.end()) m_current = m_walk->second;
}

void CRegistryIterator::Next() {
  if (m_walk == m_byTime.end()) return;
  ++m_walk;
  // Past the last site the current key stays on it, so AtEnd must end a loop.
  if (m_walk != m_byTime.end()) m_current = m_walk->second;
}

bool CRegistryIterator::AtEnd() const { return m_walk == m_byTime.end(); }

bool CRegistryIterator::Find(const std::u16string& account) {
  if (!m_sites.count(account)) return false;
  // Only the current key moves; a later Next continues from the walk's own place.
  m_current = account;
  return true;
}

std::u16string CRegistryIterator::CurrentKey() const { return m_current.value_or(std::u16string()); }

const SiteInfo* CRegistryIterator::CurrentSite() const {
  if (!m_current) return nullptr;
  auto it = m_sites.find(*m_current);
  return it == m_sites.end() ? nullptr : &it->second;
}

std::u16string CRegistryIterator::PreviousEntryTitle() const {
  const SiteInfo* site = CurrentSite();
  if (!site) return {};
  const auto& entries = site->m_entries;
  // At "b" among "a", "b", "c" this finds "b", or "c" once "b" is gone; either way "a" precedes
  // it.
  auto it = m_entryBackward ? entries.lower_bound(*m_entryBackward) : entries.end();
  if (it == entries.begin()) return {};
  return GetTimestampedText(std::prev(it)->first);
}
