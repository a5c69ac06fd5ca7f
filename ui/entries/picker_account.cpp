/*
 * Picks the first account of the registry's Google iterator and joins the root link, a blank and
 * the account's stored data into one text; without an iterator or an entry it returns nothing.
 */
#include "ui/entries/picker_account.h"

#include "core/stores/registry_iterator.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "ui/browse/browse_texts.h"

std::optional<PickerAccount> OldestStoredAccount() {
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  const std::shared_ptr<CRegistryIterator> accounts = registry.m_googleIterator;
  if (!accounts) return std::nullopt;
  accounts->First();
  if (accounts->AtEnd()) return std::nullopt;
  PickerAccount picked;
  picked.m_account = accounts->CurrentKey();
  picked.m_linkText = AccountRootLink() + u" " + registry.GetSiteData(picked.m_account);
  return picked;
}
