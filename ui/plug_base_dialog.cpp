#include "ui/plug_base_dialog.h"

#include "core/host/host_call.h"
#include "core/lifecycle/app.h"

IMPLEMENT_DYNAMIC(CPlugBaseDialog, CDialog)

BEGIN_MESSAGE_MAP(CPlugBaseDialog, CDialog)
  ON_WM_NCCREATE()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPlugBaseDialog::CPlugBaseDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_whiteBrush(RGB(255, 255, 255)), m_dialogId(static_cast<int>(templateId)) {}

CPlugBaseDialog::~CPlugBaseDialog() = default;

BOOL CPlugBaseDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CallHost<HostLangTranslateDialog>(theApp.m_localizationHandle, m_hWnd, static_cast<int32_t>(m_dialogId));
  CallHost<HostUiPrepareDialog>(m_hWnd);
  // The brush is made with the object: controls may ask for colours before this runs, and keep the
  // handle they were given, so it is not replaced here.
  if (!m_whiteBrush.GetSafeHandle()) m_whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
  return TRUE;
}

BOOL CPlugBaseDialog::OnNcCreate(LPCREATESTRUCT create) {
  if (!CDialog::OnNcCreate(create)) return FALSE;
  // A template that is already mirrored keeps its styles as they are.
  if (CallHost<HostAppIsRightToLeft>() != 0 && !(create->dwExStyle & WS_EX_LAYOUTRTL)) {
    ModifyStyleEx(0, WS_EX_LAYOUTRTL);
  }
  return TRUE;
}

HBRUSH CPlugBaseDialog::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
  switch (kind) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
    case CTLCOLOR_BTN:
    case CTLCOLOR_SCROLLBAR:
    case CTLCOLOR_STATIC:
      dc->SetTextColor(RGB(0, 0, 0));
      dc->SetBkColor(RGB(255, 255, 255));
      break;
    default:
      break;
  }
  return static_cast<HBRUSH>(m_whiteBrush);
}
