// The host's world as the module finds it: the main window, the cursor the host shows, and the files the
// host holds open. Frames, their File pages and documents are host/documents.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/host_types.h"

namespace nf::host {

class HostWorld {
 public:
  // Opens the main window with the title.
  explicit HostWorld(const std::u16string& appTitle);
  // Releases the files still held and closes the main window.
  ~HostWorld();
  HostWorld(const HostWorld&) = delete;
  HostWorld& operator=(const HostWorld&) = delete;

  // A real top-level window of the window system, shown and active.
  HWND MainWindow() const { return mainWindow_; }

  // The cursor the host shows: the kind last set (0 normal, 9 busy), and every kind set, in order.
  void ShowCursor(int32_t kind);
  int32_t cursorKind() const { return cursorKind_; }
  const std::vector<int32_t>& cursorHistory() const { return cursorHistory_; }

  // Files the host holds open cannot be deleted, replaced or opened for writing until released.
  void HoldFileOpen(const std::u16string& path);
  bool ReleaseFile(const std::u16string& path);

 private:
  HWND mainWindow_ = nullptr;
  int32_t cursorKind_ = 0;
  std::vector<int32_t> cursorHistory_;
  std::vector<std::u16string> heldFiles_;
};

}  // namespace nf::host
