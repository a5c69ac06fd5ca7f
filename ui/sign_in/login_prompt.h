// The sign-in wait dialog (123): a small modal window shown while the browser signs in. It ends by
// Cancel (which posts WM_CLOSE), by the close box, or when the relay's answer arrives.
#pragma once

#include "platform/classlib/afxwin.h"
#include "sdk/host_types.h"

class CLoginPrompt : public CDialog {
  DECLARE_DYNAMIC(CLoginPrompt)

 public:
  explicit CLoginPrompt(CWnd* parent);
  ~CLoginPrompt() override;

  BOOL OnInitDialog() override;

  CStatic m_text;
  CFont m_font;
  unsigned char m_fontMade = 0;
  HostControl m_iconLabel = nullptr;
  HostControl m_titleLabel = nullptr;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT create);
  // Button 1009 only: it posts WM_CLOSE, which ends the modal loop through the dialog's own cancel
  // (so this is not an override of that cancel).
  afx_msg void OnCancelButton();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

  DECLARE_MESSAGE_MAP()
};

// The height of the text font at a screen DPI: dpi / 96 × −12, truncated toward zero.
[[nodiscard]] LONG SignInTextFontHeight(int dpi);
