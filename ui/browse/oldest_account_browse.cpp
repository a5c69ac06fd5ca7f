/*
 * Opens the browse dialog on the first account the registry iterator gives, and answers false when
 * there is none. The link text joins the account root link, a space and the stored site data.
 */
#include "ui/browse/oldest_account_browse.h"

#include "core/stores/registry_iterator.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "ui/browse/browse_site.h"
#include "ui/browse/browse_texts.h"

bool BrowseOldestAccount(bool saveAs) {
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  const std::shared_ptr<CRegistryIterator> accounts = registry.m_googleIterator;
  if (!accounts) return false;
  accounts->First();
  if (accounts->AtEnd()) return false;
  const std::u16string account = accounts->CurrentKey();
  const std::u16string linkText = AccountRootLink() + u" " + registry.GetSiteData(account);
  return BrowseSite(account, linkText, saveAs, false, !saveAs, 1);
}
