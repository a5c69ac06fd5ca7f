/*
 * Runs template dialogs, modal or modeless, and ties their controls to member objects. Creation is
 * bracketed by HookWindowCreate and UnhookWindowCreate. WM_INITDIALOG leads through OnInitDialog
 * to UpdateData and DoDataExchange, and OnOK runs the same exchange in the saving direction before
 * EndDialog.
 */
#include "platform/classlib/dialog.h"

#include "platform/classlib/afxwin.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // The exchange also runs on later UpdateData calls; a control already bound is skipped.
  if (!exchange || control.m_hWnd) return;
  HWND item = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
  if (item) control.SubclassWindow(item);
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

INT_PTR CDialog::DoModal() {
  HINSTANCE module = AfxGetResourceHandle();
  HWND owner = AfxGetSafeOwner(m_pParentWnd);
  // An owner that was already disabled is not enabled afterwards.
  const bool disableOwner = owner && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  m_nModalResult = -1;
  HookWindowCreate(this);
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(m_nIDTemplate), owner, nullptr, 0);
  UnhookWindowCreate();
  if (dialog && m_hWnd == dialog) {
    m_nModalResult = RunModalLoop();
    // Hides the dialog before the owner is activated; the window itself is destroyed only at the
    // end.
    if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  }
  // The owner is enabled before the dialog is destroyed, since a disabled window cannot take
  // activation and another window could come forward.
  if (disableOwner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (owner && ::IsWindow(owner)) ::SetActiveWindow(owner);
  DestroyWindow();
  return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  if (parent) m_pParentWnd = parent;
  HookWindowCreate(this);
  HWND dialog = CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(templateId),
                                   m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, nullptr, 0);
  UnhookWindowCreate();
  return dialog && m_hWnd == dialog;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (!msg || !m_hWnd) return FALSE;
  // Only keyboard messages reach the dialog manager; the rest take the normal path.
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  return ::IsDialogMessageW(m_hWnd, msg);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }
