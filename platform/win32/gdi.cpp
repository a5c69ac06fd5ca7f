#include "platform/win32/gdi.h"

#include <atomic>
#include <mutex>
#include <set>

namespace {
struct DeviceContext {
  HWND window;
};
std::atomic<int> g_dpi{96};
std::mutex g_mutex;
std::set<DeviceContext*>& Live() {
  static std::set<DeviceContext*> live;
  return live;
}
}  // namespace

HDC GetDC(HWND window) {
  auto* dc = new DeviceContext{window};
  std::lock_guard<std::mutex> lock(g_mutex);
  Live().insert(dc);
  return reinterpret_cast<HDC>(dc);
}

int ReleaseDC(HWND, HDC dc) {
  auto* rec = reinterpret_cast<DeviceContext*>(dc);
  std::lock_guard<std::mutex> lock(g_mutex);
  if (Live().erase(rec) == 0) return 0;
  delete rec;
  return 1;
}

int GetDeviceCaps(HDC dc, int index) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!Live().count(reinterpret_cast<DeviceContext*>(dc))) return 0;
  }
  if (index == LOGPIXELSX || index == LOGPIXELSY) return g_dpi.load();
  return 0;
}

namespace nf {
void SetScreenDpi(int dpi) { g_dpi = dpi; }
int GetScreenDpi() { return g_dpi.load(); }
int OpenDeviceContextCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(Live().size());
}
}  // namespace nf
