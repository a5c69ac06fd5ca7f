/*
 * Lets the user drag the tree's right edge and moves the file list's left edge along. OnNcHitTest
 * reports a sizing border, Windows resizes the control, and the WM_SIZE that follows brings OnSize
 * to adjust the list.
 */
#include "ui/browse/custom_tree_ctrl.h"

#include "res/dialogs.h"

namespace {
constexpr int kEdgeInset = 4;
constexpr int kEdgeStrip = 8;
}  // namespace

IMPLEMENT_DYNAMIC(CCustomTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CCustomTreeCtrl, CTreeCtrl)
  ON_WM_NCHITTEST()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CCustomTreeCtrl::~CCustomTreeCtrl() = default;

LRESULT CCustomTreeCtrl::OnNcHitTest(CPoint point) {
  CRect client;
  GetClientRect(&client);
  // The message carries screen coordinates; the rectangle is the client's.
  CPoint inClient = point;
  ScreenToClient(&inClient);
  CRect inner = client;
  inner.DeflateRect(kEdgeInset, kEdgeInset);
  // In a client 200 wide and 300 high, x = 193 at mid height is still inside the inner rectangle,
  // which ends at 196; x = 197 answers HTRIGHT.
  if (inner.PtInRect(inClient) || inClient.x < client.Width() - kEdgeStrip) return CTreeCtrl::OnNcHitTest(point);
  return HTRIGHT;
}

void CCustomTreeCtrl::OnSize(UINT type, int cx, int cy) {
  CTreeCtrl::OnSize(type, cx, cy);
  // Size messages can arrive before the dialog has set m_owner.
  if (!m_owner) return;
  CWnd* list = m_owner->GetDlgItem(kBrowseFileListId);
  if (!list) return;
  CRect listRect, treeRect;
  list->GetWindowRect(&listRect);
  m_owner->ScreenToClient(&listRect);
  GetWindowRect(&treeRect);
  m_owner->ScreenToClient(&treeRect);
  listRect.left = treeRect.right - 1;
  list->MoveWindow(&listRect, TRUE);
}
