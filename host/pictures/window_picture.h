// Pictures of windows as PNG files, drawn from the same window tree the text snapshots describe: frames,
// texts, buttons (default, disabled, checked), edits, combo boxes, list boxes, list views with their
// columns and rows, tree views, and the selected rows, at the window's size in pixels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace nf::host {

// A list box whose rows the control does not keep as strings (an owner-drawn list): its rows' texts.
using ListRowsSource = std::function<std::vector<std::u16string>(HWND list)>;

struct PictureSide {
  int width = 0;
  std::vector<std::string> lines;  // drawn top to bottom; a line starting with "> " is the selected one
};

// Draws the window and its visible children into a PNG at path; false when it cannot be written. A side
// column, when given, is drawn left of the window (the picture is that much wider).
[[nodiscard]] bool DrawWindowPicture(HWND window, const std::string& path, const ListRowsSource& listRows = {},
                                     const PictureSide& side = {});

}  // namespace nf::host
