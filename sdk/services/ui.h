// Family 30: cursors and message boxes of the host.
#pragma once

#include "sdk/host_service.h"

// Cursor kinds the module asks for.
constexpr int32_t kHostCursorNormal = 0;
constexpr int32_t kHostCursorBusy = 9;

NF_HOST_SERVICE(HostUiGetCursor, 30, 0, HostCursor(int32_t kind));
NF_HOST_SERVICE(HostUiSetCursor, 30, 2, void(HostCursor cursor));
// Modal; pumps messages while open. Gives the button pressed (IDYES = 6).
NF_HOST_SERVICE(HostUiMessageBox, 30, 3,
                int32_t(const char16_t* text, uint32_t style, const char16_t* caption, int32_t reserved, HWND parent));
// Gives a module's dialog the host's look before it is shown.
NF_HOST_SERVICE(HostUiPrepareDialog, 30, 5, void(HWND dialog));
