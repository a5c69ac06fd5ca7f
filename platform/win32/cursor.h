// Cursors: the system's shared cursors and the current cursor.
#pragma once

#include "platform/base/wintypes.h"

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_HAND MAKEINTRESOURCEW(32649)

// A null module gives the system cursor of that id; cursors are shared and never destroyed.
HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name);
// Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace nf {
// The system cursor id of a cursor (32514 for IDC_WAIT), 0 for none or an unknown one.
int SystemCursorId(HCURSOR cursor);
}  // namespace nf
