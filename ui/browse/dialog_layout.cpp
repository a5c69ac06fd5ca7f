/*
 * Shifts a child control upward, converting its screen rectangle to the parent's client
 * coordinates, which SetWindowPos expects for a child.
 */
#include "ui/browse/dialog_layout.h"

void MoveControlUp(CWnd& dialog, int controlId, int pixels) {
  CWnd* control = dialog.GetDlgItem(controlId);
  if (!control) return;
  CRect rect;
  control->GetWindowRect(&rect);
  dialog.ScreenToClient(&rect);
  control->SetWindowPos(nullptr, rect.left, rect.top - pixels, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
