/*
 * Sets up and paints the dialog shown during a sign-in. OnInitDialog has the host translate and
 * prepare the window, wraps the title and icon controls as host labels, and gives the text control
 * a font scaled to the screen. The labels and the font belong to the dialog object and are given
 * up in its destructor. The sign-in's outcome is not kept here; the caller finds it in the plug-in
 * state.
 */
#include "ui/sign_in/login_prompt.h"

#include <cmath>

#include "core/host/host_call.h"
#include "core/host/text_helpers.h"
#include "core/lifecycle/app.h"
#include "platform/win32/gdi.h"
#include "res/sign_in_dialog.h"
#include "sdk/services/control_wrap.h"
#include "sdk/services/label.h"
#include "sdk/services/ui_font.h"

namespace {
constexpr int32_t kTitleFontSize = 20;
// A COLORREF holds blue above red, but with equal channels the order makes no difference.
constexpr COLORREF kTitleColour = 0x666666;
constexpr COLORREF kTextColour = 0x333333;
constexpr int32_t kIconSize = 24;
constexpr char16_t kIconName[] = u"popup_information_24";
}  // namespace

IMPLEMENT_DYNAMIC(CLoginPrompt, CDialog)

BEGIN_MESSAGE_MAP(CLoginPrompt, CDialog)
  ON_WM_NCCREATE()
  ON_BN_CLICKED(kSignInCancelId, &CLoginPrompt::OnCancelButton)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

LONG SignInTextFontHeight(int dpi) { return static_cast<LONG>(std::trunc(dpi / 96.0 * -12.0)); }

CLoginPrompt::CLoginPrompt(CWnd* parent) : CDialog(kSignInDialogId, parent) {}

CLoginPrompt::~CLoginPrompt() {
  // The text control only borrows this font, so it is deleted here and not by the control.
  m_font.DeleteObject();
  if (m_iconLabel) CallHost<HostLabelRelease>(m_iconLabel);
  if (m_titleLabel) CallHost<HostLabelRelease>(m_titleLabel);
}

void CLoginPrompt::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kSignInTextId, m_text);
}

BOOL CLoginPrompt::OnInitDialog() {
  // The base call runs the data exchange that attaches m_text, which the font message below needs.
  CDialog::OnInitDialog();
  if (theApp.m_localizationHandle) CallHost<HostLangTranslateDialog>(theApp.m_localizationHandle, m_hWnd, kSignInDialogId);
  SetWindowText(GetHostAppName());
  CallHost<HostUiPrepareDialog>(m_hWnd);

  m_titleLabel = CallHost<HostControlWrap>(::GetDlgItem(m_hWnd, kSignInTitleId), kSignInTitleId, kHostControlLabel, 0);
  if (m_titleLabel) {
    CallHost<HostLabelSetFontSize>(m_titleLabel, kTitleFontSize, 0, 0, 0, 0);
    CallHost<HostLabelSetTextColor>(m_titleLabel, kTitleColour);
  }

  // The flag keeps a second initialisation from creating a font in an object that already holds
  // one.
  if (!m_fontMade) {
    HDC screen = ::GetDC(nullptr);
    LOGFONTW font{};
    // 96 DPI gives -12, 144 gives -18, and 110 gives -13 from -13.75. A negative height asks GDI
    // for character height, not cell height.
    font.lfHeight = SignInTextFontHeight(::GetDeviceCaps(screen, LOGPIXELSX));
    CallHost<HostLangGetUiFont>(&font);
    m_font.CreateFontIndirect(&font);
    ::ReleaseDC(nullptr, screen);
    m_fontMade = 1;
  }
  m_text.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), TRUE);

  m_iconLabel = CallHost<HostControlWrap>(::GetDlgItem(m_hWnd, kSignInIconId), kSignInIconId, kHostControlLabel, 0);
  if (m_iconLabel) {
    // The name string is this method's own and is destroyed right after the call.
    HostWideString name = CallHost<HostWideStringNewFromChars>(kIconName, -1);
    CallHost<HostLabelSetImageByName>(m_iconLabel, name, kIconSize, kIconSize);
    CallHost<HostWideStringDestroy>(name);
  }
  return TRUE;
}

BOOL CLoginPrompt::OnNcCreate(LPCREATESTRUCT create) {
  if (!CDialog::OnNcCreate(create)) return FALSE;
  // Set while the window is being created, before its controls exist, so that they inherit the
  // mirrored layout.
  if (CallHost<HostAppIsRightToLeft>() != 0) ModifyStyleEx(0, WS_EX_LAYOUTRTL | WS_EX_RTLREADING);
  return TRUE;
}

// Posted, not sent, so the click is finished before the close is handled.
void CLoginPrompt::OnCancelButton() { PostMessage(WM_CLOSE); }

HBRUSH CLoginPrompt::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  // The base picks the brush and may set colours of its own, so the two text colours are set after
  // it.
  HBRUSH brush = CDialog::OnCtlColor(dc, window, kind);
  const int id = window ? window->GetDlgCtrlID() : 0;
  if (id == kSignInTextId) dc->SetTextColor(kTextColour);
  if (id == kSignInTitleId) dc->SetTextColor(kTitleColour);
  return brush;
}
