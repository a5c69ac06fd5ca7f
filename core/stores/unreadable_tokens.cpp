#include "core/stores/unreadable_tokens.h"

#include "core/host/host_strings.h"
#include "core/host/ui_helpers.h"
#include "core/stores/token_protection.h"
#include "res/string_ids.h"

void TellAboutUnreadableTokens(const CDocStoreSiteInfoRegistry& registry) {
  const SiteMap* sites = registry.CurrentSites();
  if (!sites) return;
  std::u16string accounts;
  bool keyRefused = false;
  for (const auto& [account, site] : *sites) {
    if (!site.m_unreadableData) continue;
    // Signing in again does not help while the key itself is refused; that message says so.
    keyRefused = keyRefused || ReadStoredToken(*site.m_unreadableData).keyRefused;
    if (!accounts.empty()) accounts += u"\r\n";
    accounts += account;
  }
  if (accounts.empty()) return;
  // "%s" is the list of accounts, one a line.
  std::u16string format = LocalizedString(keyRefused ? kMsgSignInKeyRefused : kMsgSignInUnreadable);
  ScopedWideString message;
  CallHost<HostWideStringFormat>(message.get(), format.c_str(), accounts.c_str());
  ShowMessageBox(message.Text(), MB_ICONWARNING);
}
