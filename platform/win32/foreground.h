// The foreground window. Headless: the window last brought to the front is remembered.
#pragma once

#include "platform/base/wintypes.h"

BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
