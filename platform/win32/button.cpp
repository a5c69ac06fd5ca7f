// The button control: push buttons (default or not), check boxes and radio buttons; BN_CLICKED.
#include "platform/win32/controls.h"
#include "platform/win32/controls_internal.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_tree.h"

namespace nf::win {
namespace {
class ButtonState : public ControlState {
 public:
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;
};

// The check changes before the parent is told, so a BN_CLICKED handler that asks for the state
// gets the new one. BS_CHECKBOX and BS_RADIOBUTTON keep their check here; BM_SETCHECK changes it.
void Click(HWND window, Window& w, ButtonState& s) {
  const DWORD type = w.style & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX) s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  if (type == BS_AUTORADIOBUTTON) s.check = BST_CHECKED;
  CommandToParent(window, BN_CLICKED);
}
}  // namespace

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  auto* s = &EnsureState<ButtonState>(*w);
  // Read afresh for each message, because BM_SETSTYLE can change the type while the window lives.
  const DWORD type = w->style & BS_TYPEMASK;
  switch (message) {
    case BM_CLICK:
    case WM_LBUTTONUP:
      // A disabled button ignores BM_CLICK as well as the mouse.
      if (!(w->style & WS_DISABLED)) Click(window, *w, *s);
      return 0;
    case BM_GETCHECK:
      return static_cast<LRESULT>(s->check);
    case BM_SETCHECK:
      s->check = wParam;
      w->invalid = true;
      return 0;
    case BM_GETSTATE:
      // The pushed flag sits above the check value: checked and pushed gives 1 | 4 = 5.
      return static_cast<LRESULT>(s->check | (s->pushed ? 0x4 : 0));
    case BM_SETSTATE:
      s->pushed = wParam != 0;
      return 0;
    case BM_SETSTYLE:
      // Only the low four bits are replaced, so visibility and the other styles survive:
      // 0x50010001 with wParam 0 becomes 0x50010000.
      w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      if (lParam) w->invalid = true;
      return 0;
    case WM_GETDLGCODE:
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_PAINT:
      if (type == BS_OWNERDRAW && w->parent) {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(window, &ps);
        // This lives on the stack, which is enough because SendMessageW returns only after the
        // parent has drawn. The drawing must happen before EndPaint releases the device context.
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, 0, window, dc, ps.rcPaint, 0};
        SendMessageW(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
        EndPaint(window, &ps);
        return 0;
      }
      PaintWithParentColours(window, WM_CTLCOLORBTN);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool ButtonIsChecked(HWND window) {
  // A window without button state counts as not checked.
  auto* s = StateOf<ButtonState>(window);
  return s && s->check == BST_CHECKED;
}
}  // namespace nf::win
