// Text pictures of windows, which tests compare and the host prints.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

namespace nf {

struct SnapshotOptions {
  bool geometry = false;  // rectangles in the parent's client coordinates
  bool colours = false;   // the colours and brush the last paint got from WM_CTLCOLOR*
  bool hidden = true;     // include hidden controls
};

// One line per window, children indented under their parent in Z order (top first), e.g.
//   dialog 107 "Open" rtl
//     list 3009 focus
//       columns: "Name" ^ | "Date modified" | "Size"
//       row 0 selected focused: "a.pdf" | "1/15/2024 10:30:00 AM" | "1 KB" image=2
//     button 1 "Open" default disabled
std::string SnapshotWindow(HWND window, const SnapshotOptions& options = {});

// Lines another layer keeps about a window (the host's control wrappers), printed right under the
// window's own line. The window system holds none of that state itself.
class SnapshotNoteHook {
 public:
  virtual ~SnapshotNoteHook() = default;
  // Appends the notes of this window; each line starts with indent and ends with a line feed.
  virtual void DescribeWindow(HWND window, const std::string& indent, std::string& out) const = 0;
};

// Installs the hook (null for none) and returns the previous one.
SnapshotNoteHook* SetSnapshotNoteHook(SnapshotNoteHook* hook);

}  // namespace nf
