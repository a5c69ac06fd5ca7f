/*
 * Turns an account link into a running dialog in a fixed order: refresh the access token, read the
 * folder's item, load its first listing into the dialog's state, then run the dialog modally, with
 * the first failure ending it before anything is shown.
 */
#include "ui/browse/browse_site.h"

#include "cloud/drive/drive_commands.h"
#include "core/host/file_page.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/plugin_state.h"
#include "platform/classlib/afxwin.h"
#include "platform/win32/window.h"
#include "ui/browse/browse_texts.h"
#include "ui/browse/site_browse_dialog.h"

bool BrowseSite(const std::u16string& account, const std::u16string& accountLinkText, bool saveAs, bool callerMode,
                bool multiSelect, int handOutMode) {
  // Runs before any check, so the page is left even when the function then returns false.
  if (saveAs) LeaveActiveFilePage();
  const AccountLink split = SplitAccountLink(accountLinkText);
  if (split.m_refreshToken.empty() || !RefreshAccessToken(split.m_refreshToken, theApp.m_tokens)) return false;
  // Reached only after a successful refresh.
  theApp.m_tokens.m_refreshToken = split.m_refreshToken;

  CDriveItem folder;
  if (ReadFolderItem(split.m_link, folder) != FolderItemResult::kFound) return false;

  CWnd* parent = callerMode ? CWnd::FromHandle(GetActiveWindow()) : nullptr;
  CNimbusfolioSiteBrowseDlg dialog(folder.m_selfLink, account, saveAs, parent, callerMode, multiSelect, handOutMode);
  if (!ListFolder(dialog.m_state, folder.m_selfLink, folder.m_title, false)) return false;
  (void)dialog.DoModal();
  return true;
}
