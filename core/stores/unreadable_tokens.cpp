#include "core/stores/unreadable_tokens.h"

#include "core/host/host_strings.h"
#include "core/host/ui_helpers.h"
#include "core/stores/token_protection.h"

namespace {
// "%s" is the list of accounts, one a line.
constexpr UINT kSignInAgainMessage = 1046;
constexpr UINT kKeyRefusedMessage = 1047;
}  // namespace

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
  std::u16string format = LocalizedString(keyRefused ? kKeyRefusedMessage : kSignInAgainMessage);
  ScopedWideString message;
  CallHost<HostWideStringFormat>(message.get(), format.c_str(), accounts.c_str());
  ShowMessageBox(message.Text(), MB_ICONWARNING);
}
