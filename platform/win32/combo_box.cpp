// The combo box: entries with item data, the selection, drop-down width; CBN_SELCHANGE comes from the user.
#include <algorithm>

#include "platform/base/utf.h"
#include "platform/win32/controls.h"
#include "platform/win32/controls_internal.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_tree.h"

namespace nf::win {
namespace {
struct Entry {
  std::u16string text;
  LPARAM data = 0;
};

class ComboState : public ControlState {
 public:
  std::vector<Entry> entries;
  // Index into entries, or -1 for none. Inserting and deleting must shift it so that it stays on
  // the same entry.
  int selection = -1;
  int droppedWidth = 0;
  int droppedHeight = 0;
  void Describe(std::string& out, const std::string& indent, const SnapshotOptions&) const override {
    for (size_t i = 0; i < entries.size(); ++i) {
      out += indent + "entry " + std::to_string(i) + " " + Quote(entries[i].text) +
             (static_cast<int>(i) == selection ? " selected" : "") + "\n";
    }
  }
};

// Searches from the entry after start and wraps round, so start itself is tried last: with 3
// entries and start 1 the order is 2, 0, 1. A start of -1 begins at entry 0. With no entries the
// loop body, and its division by n, is not reached.
int Find(const ComboState& s, WPARAM start, std::u16string_view text, bool exact) {
  const int n = static_cast<int>(s.entries.size());
  const int first = static_cast<int>(static_cast<LONG_PTR>(start)) + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (std::max(0, first) + k) % n;
    std::u16string_view entry = s.entries[static_cast<size_t>(i)].text;
    if (exact ? nf::EqualsIgnoreCase(entry, text)
              : (entry.size() >= text.size() && nf::EqualsIgnoreCase(entry.substr(0, text.size()), text)))
      return i;
  }
  return static_cast<int>(CB_ERR);
}
}  // namespace

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Qualified to reach the window lookup, because the entry search above has the same name.
  Window* w = nf::win::Find(window);
  if (!w) return 0;
  auto* s = &EnsureState<ComboState>(*w);
  const int count = static_cast<int>(s->entries.size());
  // Going through LONG_PTR keeps the sign, so a wParam of -1 arrives as -1 and fails the range
  // test. For messages whose wParam is no index, this value and valid mean nothing.
  const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  const bool valid = index >= 0 && index < count;
  switch (message) {
    case WM_CREATE:
      // The template's height is the dropped list's; the closed box is one line high.
      s->droppedHeight = w->rect.bottom - w->rect.top;
      s->droppedWidth = w->rect.right - w->rect.left;
      break;
    case WM_SETFONT: {
      // The default handling comes first; only the closed box's height is then derived from the
      // font. A cell height of 16 gives a box 24 high, with the top edge unmoved.
      DefWindowProcW(window, message, wParam, lParam);
      const int height = nf::MetricsOfFont(reinterpret_cast<HFONT>(wParam)).cellHeight + 8;
      w->rect.bottom = w->rect.top + height;
      return 0;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      Entry e{TextOf(reinterpret_cast<LPCWSTR>(lParam)), 0};
      int at = count;
      // An index equal to count is allowed and appends, as does -1 or one out of range.
      if (message == CB_INSERTSTRING && index >= 0 && index <= count) at = index;
      // Sorting applies to CB_ADDSTRING only; CB_INSERTSTRING keeps the place asked for. The
      // comparison is by UTF-8 bytes, so "B" comes before "a". Equal texts go after those already
      // present: adding "b" to "a", "b", "c" gives index 2.
      if (message == CB_ADDSTRING && (w->style & CBS_SORT)) {
        at = 0;
        while (at < count && nf::Utf16ToUtf8(s->entries[static_cast<size_t>(at)].text) <= nf::Utf16ToUtf8(e.text)) ++at;
      }
      s->entries.insert(s->entries.begin() + at, e);
      // With entry 2 selected, an insertion at 1 moves the selection to 3. A selection of -1 is
      // below every position and stays.
      if (s->selection >= at) ++s->selection;
      return at;
    }
    case CB_DELETESTRING:
      if (!valid) return CB_ERR;
      s->entries.erase(s->entries.begin() + index);
      // Deleting the selected entry leaves nothing selected; deleting an earlier one moves the
      // selection down by one. The returned count works from the value taken before the erase.
      if (s->selection == index) s->selection = -1;
      if (s->selection > index) --s->selection;
      return count - 1;
    case CB_RESETCONTENT:
      // Item data is dropped as a plain value; whatever it may point to is not freed here.
      s->entries.clear();
      s->selection = -1;
      return 0;
    case CB_GETCOUNT:
      return count;
    case CB_GETCURSEL:
      return s->selection;
    case CB_SETCURSEL:
      // An invalid index, -1 included, clears the selection and still returns CB_ERR. No
      // CBN_SELCHANGE is sent from here.
      s->selection = valid ? index : -1;
      w->invalid = true;
      return valid ? index : CB_ERR;
    case CB_GETLBTEXT:
      if (!valid) return CB_ERR;
      // The message carries no buffer size, so the copy is practically unlimited. The caller must
      // provide room for CB_GETLBTEXTLEN characters and the terminator.
      return CopyText(s->entries[static_cast<size_t>(index)].text, reinterpret_cast<LPWSTR>(lParam), 0x7FFFFFFF);
    case CB_GETLBTEXTLEN:
      return valid ? static_cast<LRESULT>(s->entries[static_cast<size_t>(index)].text.size()) : CB_ERR;
    case CB_GETITEMDATA:
      // Stored data of -1 looks the same as CB_ERR to the caller.
      return valid ? s->entries[static_cast<size_t>(index)].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!valid) return CB_ERR;
      s->entries[static_cast<size_t>(index)].data = lParam;
      return TRUE;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return Find(*s, wParam, TextOf(reinterpret_cast<LPCWSTR>(lParam)), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      const int found = Find(*s, wParam, TextOf(reinterpret_cast<LPCWSTR>(lParam)), false);
      // When no entry starts with the text, the old selection stays.
      if (found >= 0) s->selection = found;
      return found;
    }
    case CB_GETDROPPEDWIDTH:
      return s->droppedWidth;
    case CB_SETDROPPEDWIDTH:
      // The list is at least as wide as the control: asking for 80 on a box 100 wide stores and
      // returns 100.
      s->droppedWidth = std::max(index, static_cast<int>(w->rect.right - w->rect.left));
      return s->droppedWidth;
    case CB_SHOWDROPDOWN:
      return TRUE;
    case WM_GETTEXT:
      // The control's text is that of the selected entry, so without a selection it is empty.
      if (s->selection < 0) return CopyText(u"", reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
      return CopyText(s->entries[static_cast<size_t>(s->selection)].text, reinterpret_cast<LPWSTR>(lParam),
                      static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return s->selection < 0 ? 0 : static_cast<LRESULT>(s->entries[static_cast<size_t>(s->selection)].text.size());
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      PaintWithParentColours(window, WM_CTLCOLORLISTBOX);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace nf::win
