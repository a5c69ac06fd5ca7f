// Family 20, application services: registrations, interface mode, frames and their File pages.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostAppGetProductName, 20, 0, void(HostByteString* out));
// The application's title: the caption of message boxes and windows.
NF_HOST_SERVICE(HostAppGetTitle, 20, 2, void(HostWideString out));
NF_HOST_SERVICE(HostAppRegisterAppEventTable, 20, 21, int32_t(const void* table));
NF_HOST_SERVICE(HostAppRegisterDocEventTable, 20, 26, int32_t(const void* table));
NF_HOST_SERVICE(HostAppGetMainWindow, 20, 36, HWND());
NF_HOST_SERVICE(HostAppIsRibbonUi, 20, 60, int32_t());
// Non-zero when the host's interface reads right to left.
NF_HOST_SERVICE(HostAppIsRightToLeft, 20, 64, int32_t());
NF_HOST_SERVICE(HostAppRegisterMessageFilter, 20, 69, int32_t(const void* table));
// The File page of a frame window, or of the active frame for null.
NF_HOST_SERVICE(HostAppGetFilePage, 20, 80, HostFilePage(HostFrame frame));
// Frames by index (0 to the count - 1; the count may change between calls). Selectors: see
// sdk/services/recent_files.h.
NF_HOST_SERVICE(HostAppGetFrame, 20, 148, HostFrame(int32_t index));
NF_HOST_SERVICE(HostAppGetFrameCount, 20, 149, int32_t());
// A colour of the host's theme (0x00BBGGRR); (1, 0) is the highlight of a selected menu item.
NF_HOST_SERVICE(HostAppGetThemeColor, 20, 150, uint32_t(int32_t which, int32_t variant));
