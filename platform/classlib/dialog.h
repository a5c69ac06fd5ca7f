// CDialog: dialogs from the module's templates, modal (DoModal) or modeless (Create), with control
// binding (DoDataExchange, DDX_Control) and the library's keyboard handling.
#pragma once

#include "platform/classlib/wnd.h"

class CDialog;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Binds a member control object to the dialog's control of that id (subclassing it) once.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  // Modal: the owner is the parent's top-level window, or the app's main or the active window; the
  // owner is disabled meanwhile. Returns the EndDialog result (-1 when the dialog could not be made).
  virtual INT_PTR DoModal();
  // Modeless, e.g. a child page. The window's own Create stays visible beside it.
  using CWnd::Create;
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // Keyboard messages of the dialog's windows go through the dialog manager: Enter presses the
  // default button (IDOK), Escape Cancel, Tab moves the focus.
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  virtual void DoDataExchange(CDataExchange* exchange);
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  INT_PTR m_nModalResult = -1;

  DECLARE_MESSAGE_MAP()
};
