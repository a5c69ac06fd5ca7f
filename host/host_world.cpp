/*
 * Opens the host's top-level window and keeps a record of cursor changes and file holds, so that
 * the destructor can undo whatever is still open.
 */
#include "host/host_world.h"

#include <algorithm>

#include "platform/kernel/open_file_locks.h"
#include "platform/win32/window.h"

namespace nf::host {

namespace {
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateMainWindow(const std::u16string& title) {
  WNDCLASSW cls{};
  cls.lpfnWndProc = MainWindowProc;
  cls.lpszClassName = u"NfHostMainWindow";
  WNDCLASSW existing{};
  // A class name can be registered only once per process, so a later HostWorld reuses the class.
  if (!GetClassInfoW(nullptr, cls.lpszClassName, &existing)) RegisterClassW(&cls);
  return CreateWindowExW(0, cls.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 800,
                         nullptr, nullptr, nullptr, nullptr);
}
}  // namespace

HostWorld::HostWorld(const std::u16string& appTitle) { mainWindow_ = CreateMainWindow(appTitle); }

HostWorld::~HostWorld() {
  for (const std::u16string& path : heldFiles_) nf::ReleaseFileHold(path);
  if (IsWindow(mainWindow_)) DestroyWindow(mainWindow_);
}

void HostWorld::ShowCursor(int32_t kind) {
  cursorKind_ = kind;
  cursorHistory_.push_back(kind);
}

// Holding a path twice adds two entries, each needing its own release. The nf:: prefix matters:
// without it the member would call itself.
void HostWorld::HoldFileOpen(const std::u16string& path) {
  nf::HoldFileOpen(path);
  heldFiles_.push_back(path);
}

// Only a path held through this object, spelled exactly the same, is released.
bool HostWorld::ReleaseFile(const std::u16string& path) {
  auto it = std::find(heldFiles_.begin(), heldFiles_.end(), path);
  if (it == heldFiles_.end()) return false;
  heldFiles_.erase(it);
  return nf::ReleaseFileHold(path);
}

}  // namespace nf::host
