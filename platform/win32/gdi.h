// Device contexts of the headless window system. The screen's pixels per logical inch are a setting.
#pragma once

#include "platform/base/wintypes.h"

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int GetDeviceCaps(HDC dc, int index);

namespace nf {
// The screen's DPI (96 unless set); the value both DPI queries report.
void SetScreenDpi(int dpi);
int GetScreenDpi();
// Device contexts handed out and not yet released.
int OpenDeviceContextCount();
}  // namespace nf
