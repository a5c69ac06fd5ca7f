// The static control: text or icon; paints with the colours its parent answers to WM_CTLCOLORSTATIC.
#include "platform/win32/controls.h"
#include "platform/win32/icon.h"
#include "platform/win32/window_tree.h"

namespace nf::win {
namespace {
// Keeps an icon handle for a static control and answers its icon, paint, hit test and click
// messages, leaving the rest to DefWindowProcW. The snapshot calls Describe, which adds a line
// only if the icon's details can be read.
class StaticState : public ControlState {
 public:
  HICON icon = nullptr;
  void Describe(std::string& out, const std::string& indent, const SnapshotOptions&) const override {
    IconInfo info{};
    if (icon && nf::GetIconInfo(icon, &info)) out += indent + "icon " + Utf8(info.label) + "\n";
  }
};
}  // namespace

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  auto* s = &EnsureState<StaticState>(*w);
  switch (message) {
    case STM_SETICON: {
      HICON old = s->icon;
      s->icon = reinterpret_cast<HICON>(wParam);
      w->invalid = true;
      // The previous icon is handed back and not destroyed here, so freeing it is up to the
      // caller.
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(s->icon);
    case WM_PAINT:
      PaintWithParentColours(window, WM_CTLCOLORSTATIC);
      return 0;
    case WM_NCHITTEST:
      // Without SS_NOTIFY the control is transparent to the mouse, so the hit goes to what lies
      // beneath.
      if (!(w->style & SS_NOTIFY)) return HTTRANSPARENT;
      break;
    case WM_LBUTTONUP:
      if (w->style & SS_NOTIFY) CommandToParent(window, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace nf::win
