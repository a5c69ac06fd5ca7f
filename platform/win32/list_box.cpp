// The list box, owner-drawn with variable heights included: items, item data, heights and rectangles.
#include <algorithm>

#include "platform/win32/controls.h"
#include "platform/win32/controls_internal.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_tree.h"

namespace nf::win {
namespace {
// Each list box keeps its rows in a vector beside the selection, the first row shown and a common
// height, and messages address the rows by index. Window styles decide whether a row takes text or
// only caller data, and whether its height is shared or asked of the parent. Rectangles are
// computed from the stored row heights, and hit testing and owner drawing both use them, so the
// two agree. Measuring and drawing send messages to the parent, whose handler may change or
// destroy the list, so the state is fetched again afterwards.
struct Item {
  std::u16string text;
  LPARAM data = 0;
  int height = 0;
};

class ListBoxState : public ControlState {
 public:
  std::vector<Item> items;
  // -1 means no selection; inserting or deleting rows before the selected one shifts this index so
  // it stays on the same row.
  int selection = -1;
  int top = 0;
  // 0 until LB_SETITEMHEIGHT sets a height; until then the font's cell height applies.
  int itemHeight = 0;  // the common height; owner-drawn variable lists keep one per item
  void Describe(std::string& out, const std::string& indent, const SnapshotOptions& options) const override {
    for (size_t i = 0; i < items.size(); ++i) {
      out += indent + "item " + std::to_string(i) + " " + Quote(items[i].text) +
             (static_cast<int>(i) == selection ? " selected" : "");
      if (options.geometry) out += " height=" + std::to_string(items[i].height);
      out += "\n";
    }
  }
};

bool Variable(const Window& w) { return (w.style & LBS_OWNERDRAWVARIABLE) != 0; }
bool OwnerDrawn(const Window& w) { return (w.style & (LBS_OWNERDRAWVARIABLE | LBS_OWNERDRAWFIXED)) != 0; }
// An owner-drawn list without LBS_HASSTRINGS takes the lParam of an added row as item data, so it
// must not be read as a string pointer.
bool KeepsStrings(const Window& w) { return !OwnerDrawn(w) || (w.style & LBS_HASSTRINGS); }

int DefaultHeight(const Window& w) { return nf::MetricsOfFont(w.font).cellHeight; }

// The font's cell height is filled in before the parent is asked, so a parent that leaves the
// structure alone gets that default.
int Measure(Window& w, int index, LPARAM data) {
  int height = DefaultHeight(w);
  if (Variable(w) && w.parent) {
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, static_cast<UINT>(w.id), static_cast<UINT>(index), 0, static_cast<UINT>(height),
                          static_cast<ULONG_PTR>(data)};
    SendMessageW(w.parent, WM_MEASUREITEM, w.id, reinterpret_cast<LPARAM>(&mis));
    height = static_cast<int>(mis.itemHeight);
  }
  return height;
}

// The index must be a valid row. Heights are summed from the top row: with heights 20, 30 and 25
// and top 0, row 2 spans y 50 to 75; with top 1 it spans 30 to 55.
RECT ItemRect(const Window& w, const ListBoxState& s, int index) {
  int y = 0;
  for (int i = s.top; i < index; ++i) y += s.items[static_cast<size_t>(i)].height;
  const int h = s.items[static_cast<size_t>(index)].height;
  return RECT{0, y, ClientWidth(w), y + h};
}
}  // namespace

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  auto* s = &EnsureState<ListBoxState>(*w);
  const int count = static_cast<int>(s->items.size());
  const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  const bool valid = index >= 0 && index < count;
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      Item item;
      if (KeepsStrings(*w)) {
        item.text = TextOf(reinterpret_cast<LPCWSTR>(lParam));
      } else {
        item.data = lParam;
      }
      // LB_ADDSTRING appends whatever wParam holds, and so does LB_INSERTSTRING with -1 or an
      // index past the count.
      const int at = (message == LB_INSERTSTRING && index >= 0 && index <= count) ? index : count;
      s->items.insert(s->items.begin() + at, item);
      // The row is already in the list, with height 0, when the parent is asked to measure it.
      const int height = Measure(*w, at, item.data);
      // The parent's handler may have destroyed the list, so the old state pointer cannot be
      // reused.
      if ((s = StateOf<ListBoxState>(window)) == nullptr) return LB_ERR;
      // In a list without variable heights, a height set earlier wins over the measured one, so
      // new rows match the existing ones.
      s->items[static_cast<size_t>(at)].height = s->itemHeight && !Variable(*w) ? s->itemHeight : height;
      // With row 2 selected, an insert at 1 moves the selection to 3; -1 is below every position
      // and stays.
      if (s->selection >= at) ++s->selection;
      w->invalid = true;
      return at;
    }
    case LB_DELETESTRING:
      if (!valid) return LB_ERR;
      s->items.erase(s->items.begin() + index);
      // Deleting the selected row leaves -1, which the next test then skips. With row 4 selected,
      // deleting row 1 gives 3.
      if (s->selection == index) s->selection = -1;
      if (s->selection > index) --s->selection;
      // The count was taken before the erase, so this is the number of rows left.
      return count - 1;
    case LB_RESETCONTENT:
      s->items.clear();
      s->selection = -1;
      s->top = 0;
      w->invalid = true;
      return 0;
    case LB_GETCOUNT:
      return count;
    case LB_GETCURSEL:
      return s->selection;
    case LB_SETCURSEL:
      // An invalid index such as -1 clears the selection, so LB_ERR here does not mean the old one
      // was kept.
      s->selection = valid ? index : -1;
      return valid ? index : LB_ERR;
    case LB_GETTEXT:
      if (!valid) return LB_ERR;
      // The message carries no buffer size, hence the largest int as limit; the caller must
      // provide room for LB_GETTEXTLEN characters plus the terminator.
      return CopyText(s->items[static_cast<size_t>(index)].text, reinterpret_cast<LPWSTR>(lParam), 0x7FFFFFFF);
    case LB_GETTEXTLEN:
      return valid ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
      return valid ? s->items[static_cast<size_t>(index)].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid) return LB_ERR;
      s->items[static_cast<size_t>(index)].data = lParam;
      return TRUE;
    case LB_GETTOPINDEX:
      return s->top;
    case LB_GETITEMHEIGHT:
      if (Variable(*w)) return valid ? s->items[static_cast<size_t>(index)].height : LB_ERR;
      return s->itemHeight ? s->itemHeight : DefaultHeight(*w);
    case LB_SETITEMHEIGHT: {
      // Only the low word counts, held to 1 to 255: 0 becomes 1 and 300 becomes 255.
      const int height = std::clamp(static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam))), 1, 255);
      if (Variable(*w)) {
        if (!valid) return LB_ERR;
        s->items[static_cast<size_t>(index)].height = height;
      } else {
        s->itemHeight = height;
        // Rectangles read the height stored in each row, so existing rows must be rewritten along
        // with the common value.
        for (auto& item : s->items) item.height = height;
      }
      return 0;
    }
    case LB_GETITEMRECT:
      if (!valid || !lParam) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(*w, *s, index);
      return 1;
    case LB_ITEMFROMPOINT: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (int i = s->top; i < count; ++i) {
        RECT r = ItemRect(*w, *s, i);
        // The bottom edge is outside a rectangle, so with rows 20 high y 19 hits the first row and
        // y 20 the second.
        if (PtInRect(&r, p)) return i;
      }
      // A high word of 1 marks a miss; the low word then holds the count, not a row.
      return MAKELPARAM(static_cast<WORD>(count), 1);
    }
    case WM_GETDLGCODE:
      // Claims arrow keys and characters, which a dialog would otherwise use for moving between
      // controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      if (OwnerDrawn(*w) && w->parent) {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(window, &ps);
        for (int i = s->top; i < count; ++i) {
          DRAWITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(w->id), static_cast<UINT>(i), ODA_DRAWENTIRE,
                             i == s->selection ? ODS_SELECTED : 0U, window, dc, ItemRect(*w, *s, i),
                             static_cast<ULONG_PTR>(s->items[static_cast<size_t>(i)].data)};
          SendMessageW(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&dis));
          // Drawing stops if the handler destroyed the list or changed its row count, since the
          // loop's bound no longer fits. Leaving by break still reaches EndPaint, which must pair
          // with BeginPaint.
          if (!(s = StateOf<ListBoxState>(window)) || static_cast<int>(s->items.size()) != count) break;
        }
        EndPaint(window, &ps);
        return 0;
      }
      PaintWithParentColours(window, WM_CTLCOLORLISTBOX);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Finds the first exact, case-sensitive match, so with duplicates the lowest index wins.
int ListBoxItemByText(HWND window, std::u16string_view text) {
  auto* s = StateOf<ListBoxState>(window);
  if (!s) return -1;
  for (size_t i = 0; i < s->items.size(); ++i) {
    if (s->items[i].text == text) return static_cast<int>(i);
  }
  return -1;
}

// Coordinates travel as 16-bit words and are read back signed, so x = -5 still arrives as -5. The
// miss flag in the high word becomes -1.
int ListBoxItemAt(HWND window, POINT client) {
  LRESULT hit = SendMessageW(window, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
  return HIWORD(static_cast<DWORD_PTR>(hit)) ? -1 : static_cast<int>(LOWORD(static_cast<DWORD_PTR>(hit)));
}
}  // namespace nf::win
