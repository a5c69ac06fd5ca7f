// The dialog base of the module's host-embedded and host-parented windows: white, localised by the
// host, and laid out right to left when the host's interface reads that way.
#pragma once

#include "platform/classlib/afxwin.h"

class CPlugBaseDialog : public CDialog {
  DECLARE_DYNAMIC(CPlugBaseDialog)

 public:
  CPlugBaseDialog(UINT templateId, CWnd* parent);
  ~CPlugBaseDialog() override;

  BOOL OnInitDialog() override;

  // Solid white from construction on; the answer to every control-colour request.
  CBrush m_whiteBrush;
  // The template's resource id, set by the derived class (106 the place page, 107 the browse dialog).
  int m_dialogId;

 protected:
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT create);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

  DECLARE_MESSAGE_MAP()
};
