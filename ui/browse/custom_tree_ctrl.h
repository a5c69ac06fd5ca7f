// The browse dialog's account tree: its right edge can be dragged, and the file list follows it.
#pragma once

#include "platform/classlib/afxwin.h"

class CCustomTreeCtrl : public CTreeCtrl {
  DECLARE_DYNAMIC(CCustomTreeCtrl)

 public:
  ~CCustomTreeCtrl() override;

  // The dialog whose file list follows the tree's right edge; null until the dialog is set up.
  CWnd* m_owner = nullptr;

 protected:
  // The right strip of the tree (outside the client rectangle shrunk by 4, from 8 pixels before the
  // right edge on) answers HTRIGHT, so the edge can be dragged.
  afx_msg LRESULT OnNcHitTest(CPoint point);
  // The file list's left edge is kept one pixel left of the tree's right edge.
  afx_msg void OnSize(UINT type, int cx, int cy);

  DECLARE_MESSAGE_MAP()
};
