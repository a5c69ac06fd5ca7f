/*
 * Handles the host's removal of a place: the key is checked and the user asked before anything
 * changes. Then the File page, the site registry, the recent files and the temporary folder each
 * drop the account. The result is 1 after a removal and 0 when the key is unfit or the user
 * declines.
 */
#include "core/stores/place_removal.h"

#include <string>

#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/ui_helpers.h"
#include "core/stores/recent_file_store.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_info.h"
#include "core/stores/site_registry.h"
#include "core/stores/temp_folders.h"
#include "platform/base/utf.h"
#include "platform/win32/foreground.h"
#include "res/string_ids.h"
#include "ui/file_page_painter.h"

namespace {
constexpr std::u16string_view kPlacePrefix = u"Google_";
}  // namespace

int32_t OnPlaceRemoved(void*, const char* placeKey) {
  const std::u16string key = FromHostByteForm(placeKey);
  if (key.size() < kPlacePrefix.size() || !nf::EqualsIgnoreCase(key.substr(0, kPlacePrefix.size()), kPlacePrefix)) {
    return 0;
  }
  // The prefix matches in any letter case, so "GOOGLE_ann" gives "ann".
  const std::u16string account = key.substr(kPlacePrefix.size());
  if (!IsUsableAccountKey(account)) return 0;
  if (ShowMessageBox(LocalizedString(kMsgRemoveAccount), MB_YESNO) != IDYES) return 0;
  HWND mainWindow = CallHost<HostAppGetMainWindow>();

  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  // The page takes the full place key, the stores the bare account.
  GetFilePageUIPainter().RemovePlace(key, &registry);
  registry.RemoveSite(account);

  CRecentFileStore& recentFiles = GetRecentFileStore();
  recentFiles.m_serviceName = SettingsKeyLayout::kGoogleService;
  recentFiles.RemoveAccountEntries(account);

  SetForegroundWindow(mainWindow);
  RemoveAccountTempFolder(account);
  return 1;
}
