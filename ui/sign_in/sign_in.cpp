/*
 * Carries one sign-in from the browser to an open browse dialog in a single blocking call. The
 * steps depend on each other in order: request, wait, code exchange, account, root folder, folder
 * list, dialog; a failed one ends the call. The command-line handler supplies the code while the
 * wait dialog runs. Tokens and the root folder are kept in the shared application object, where
 * the later steps read them.
 */
#include "ui/sign_in/sign_in.h"

#include <optional>

#include "cloud/drive/drive_commands.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/plugin_state.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "platform/classlib/afxwin.h"
#include "platform/shell/shell.h"
#include "platform/win32/window.h"
#include "res/string_ids.h"
#include "ui/browse/folder_navigation.h"
#include "ui/browse/site_browse_dialog.h"
#include "ui/file_page_painter.h"
#include "ui/sign_in/authorization_request.h"

void SignInAndBrowse(bool saveAs, bool callerMode, bool multiSelect, int handOutMode) {
  CPlugInState& state = GetPlugInState();
  // A second sign-in while one waits opens the waiting one's page once more and returns, so that an
  // answer from either tab ends the wait.
  if (state.m_signInPending) {
    if (!state.m_signInAddress.empty()) {
      (void)ShellExecuteW(nullptr, u"open", state.m_signInAddress.c_str(), nullptr, nullptr, SW_SHOW);
    }
    return;
  }
  const std::optional<AuthorizationRequest> request = MakeAuthorizationRequest();
  if (!request) return;
  // The wait is bound to this request before the browser opens, so an answer that comes at once counts.
  if (!state.StartSignInWait(request->m_state)) return;
  state.m_signInAddress = request->m_address;
  (void)ShellExecuteW(nullptr, u"open", request->m_address.c_str(), nullptr, nullptr, SW_SHOW);
  state.RunSignInWaitDialog();
  // Taken and cleared at once, so a later sign-in cannot pick up this code. It is empty when the
  // wait ended by Cancel or an error answer.
  const std::u16string code = state.m_authCode;
  state.m_authCode.clear();
  if (code.empty()) return;

  // The verifier must come from the same request as the address, whose challenge was made from it.
  if (!ExchangeAuthorizationCode(code, theApp.m_tokens, request->m_codeVerifier)) return;
  std::u16string account;
  if (!GetAccountEmail(theApp.m_tokens.m_accessToken, account)) return;
  // The lookup can succeed and still bring no address; without one there is no key to store the
  // account under.
  if (account.empty()) {
    ShowMessageBox(LocalizedString(kMsgCannotConnect), MB_ICONERROR);
    return;
  }
  if (RegisterSignedInAccount(account)) GetFilePageUIPainter().AddAccountPlaceToAllFrames(account);
  if (!GetRootFolder(theApp.m_tokens.m_accessToken, theApp.m_rootFolder)) return;

  CWnd* parent = callerMode ? CWnd::FromHandle(GetActiveWindow()) : nullptr;
  CNimbusfolioSiteBrowseDlg dialog(theApp.m_rootFolder.m_selfLink, account, saveAs, parent, callerMode, multiSelect,
                                   handOutMode);
  // The root folder is listed into the dialog's state before the dialog is shown; if that fails,
  // it does not open.
  if (ListFolder(dialog.m_state, theApp.m_rootFolder.m_selfLink, theApp.m_rootFolder.m_title, false)) {
    (void)dialog.DoModal();
  }
}

bool RegisterSignedInAccount(const std::u16string& account) {
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  const std::u16string& refreshToken = theApp.m_tokens.m_refreshToken;
  const SiteMap* sites = registry.CurrentSites();
  // A missing site map counts as an account that is not stored.
  const bool stored = sites && sites->count(account) != 0;
  // A new account without a refresh token would be no use later: the command-line open treats an
  // empty token as no account.
  if (!stored && refreshToken.empty()) return false;
  return registry.AddSite(account, refreshToken);
}
