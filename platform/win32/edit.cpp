// The edit control: text, selection, typing (WM_CHAR) and EN_CHANGE.
#include <algorithm>

#include "platform/win32/controls.h"
#include "platform/win32/dialog.h"
#include "platform/win32/window_tree.h"

namespace nf::win {
namespace {
class EditState : public ControlState {
 public:
  // Offsets in UTF-16 units. The start may be greater than the end, so Replace sorts and clamps
  // the pair before use.
  int selStart = 0;
  int selEnd = 0;
  size_t limit = 0x7FFFFFFE;
  bool caretShown = false;
  void Describe(std::string& out, const std::string& indent, const SnapshotOptions&) const override {
    if (selStart != selEnd) {
      out += indent + "selection " + std::to_string(selStart) + "-" + std::to_string(selEnd) + "\n";
    }
  }
};

// Puts text in place of the selection, cut to what the limit leaves. For "abcdef" with 2-4
// selected, a limit of 5 and "XYZ" coming in, 4 characters are kept, there is room for 1, and the
// result is "abXef" with the caret at 3.
void Replace(HWND window, Window& w, EditState& s, std::u16string_view with) {
  const int length = static_cast<int>(w.text.size());
  const auto a = static_cast<size_t>(std::clamp(std::min(s.selStart, s.selEnd), 0, length));
  const auto b = static_cast<size_t>(std::clamp(std::max(s.selStart, s.selEnd), 0, length));
  const size_t kept = w.text.size() - (b - a);
  // Text can already exceed the limit; without the test the unsigned subtraction would wrap to a
  // huge room.
  const size_t room = s.limit > kept ? s.limit - kept : 0;
  const std::u16string_view inserted = with.substr(0, std::min(with.size(), room));
  w.text = w.text.substr(0, a) + std::u16string(inserted) + w.text.substr(b);
  s.selStart = s.selEnd = static_cast<int>(a + inserted.size());
  w.invalid = true;
  // Sent last, so the parent's handler reads the new text and caret.
  CommandToParent(window, EN_CHANGE);
}
}  // namespace

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  auto* s = &EnsureState<EditState>(*w);
  const int length = static_cast<int>(w->text.size());
  switch (message) {
    case WM_SETTEXT: {
      // Default handling comes first so that the text is set by the time EN_CHANGE goes out.
      DefWindowProcW(window, message, wParam, lParam);
      s->selStart = s->selEnd = 0;
      CommandToParent(window, EN_CHANGE);
      return TRUE;
    }
    case EM_SETSEL: {
      int a = static_cast<int>(static_cast<LONG_PTR>(wParam)), b = static_cast<int>(lParam);
      // A start of -1 drops the selection and leaves the caret at its end, whereas 0 with an end
      // of -1 selects the whole text.
      if (a == -1) {
        s->selStart = s->selEnd = std::clamp(s->selEnd, 0, length);
        return 0;
      }
      if (b < 0 || b > length) b = length;
      s->selStart = std::clamp(a, 0, length);
      s->selEnd = b;
      return 0;
    }
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s->selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s->selEnd);
      return MAKELPARAM(static_cast<WORD>(s->selStart), static_cast<WORD>(s->selEnd));
    case EM_REPLACESEL:
      Replace(window, *w, *s, TextOf(reinterpret_cast<LPCWSTR>(lParam)));
      return 0;
    case EM_SCROLLCARET:
      s->caretShown = true;
      return TRUE;
    case EM_LIMITTEXT:
      s->limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
      return 0;
    case WM_CHAR: {
      if (w->style & ES_READONLY) return 0;
      const auto c = static_cast<char16_t>(wParam);
      if (c == 0x08) {
        // With nothing selected, Backspace first selects the character before the caret, and
        // Replace then removes it.
        if (s->selStart == s->selEnd && s->selStart > 0) --s->selStart;
        Replace(window, *w, *s, u"");
      } else if (c >= 0x20 || (c == u'\r' && (w->style & ES_MULTILINE))) {
        // Enter arrives as a carriage return and is stored as a single line feed.
        const char16_t one[2] = {c == u'\r' ? u'\n' : c, 0};
        Replace(window, *w, *s, one);
      }
      return 0;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Makes IsDialogMessageW pass Enter on to the edit instead of pressing the default button.
      if ((w->style & ES_MULTILINE) && (w->style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFOCUS:
      CommandToParent(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      CommandToParent(window, EN_KILLFOCUS);
      return 0;
    case WM_NCDESTROY:
      // A typed password does not linger in freed memory.
      if (w->style & ES_PASSWORD) std::fill(w->text.begin(), w->text.end(), u'\0');
      break;
    case WM_PAINT:
      PaintWithParentColours(window, (w->style & (ES_READONLY | WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace nf::win
