// The sign-in wait of the plug-in state: one at a time, bound to the state of its authorisation request.
#include <memory>

#include "core/lifecycle/plugin_state.h"
#include "platform/classlib/afxwin.h"
#include "platform/win32/window.h"
#include "ui/sign_in/login_prompt.h"

bool CPlugInState::StartSignInWait(const std::u16string& state) {
  if (m_signInPending) return false;
  m_signInPending = true;
  m_signInAnswered = false;
  m_authCode.clear();
  m_signInState = state;
  return true;
}

void CPlugInState::RunSignInWaitDialog() {
  if (m_loginPrompt && m_signInPending) return;
  if (!m_signInPending) (void)StartSignInWait(u"");
  delete m_loginPrompt;
  m_loginPrompt = new CLoginPrompt(CWnd::FromHandle(GetActiveWindow()));
  // An answer that came before the dialog could be shown ends the wait without it.
  if (!m_signInAnswered) (void)m_loginPrompt->DoModal();
  delete m_loginPrompt;
  m_loginPrompt = nullptr;
  m_signInPending = false;
  m_signInAnswered = false;
  m_signInState.clear();
  m_signInAddress.clear();
}

void CPlugInState::CloseSignInWaitDialog() {
  if (!m_signInPending) return;
  m_signInAnswered = true;
  HWND window = m_loginPrompt ? m_loginPrompt->GetSafeHwnd() : nullptr;
  if (!window || !IsWindow(window)) return;
  // The message is posted: the dialog closes once the command-line handler has returned.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  PostMessageW(window, WM_CLOSE, 0, 0);
}
