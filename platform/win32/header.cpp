// The header control of a report list: column items with text, width and format (sort arrows).
#include <algorithm>

#include "platform/win32/commctrl.h"
#include "platform/win32/controls_internal.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_tree.h"

namespace nf::win {

// Each header window keeps its columns in an ordered vector, and the window procedure reads and
// edits that vector by position. Insert and set messages share one masked copy into an item, and
// the get message copies the other way under the same mask bits. No column stores its x position;
// a rectangle is summed from the widths when asked for. HeaderItems lends out the vector itself,
// so an insert or delete message can invalidate references into it.
class HeaderState : public ControlState {
 public:
  std::vector<HeaderItem> items;
};

namespace {
// A field whose mask bit is clear keeps its old value, so a width-only change leaves text, format
// and data alone.
void Apply(HeaderItem& item, const HDITEMW& from) {
  if (from.mask & HDI_TEXT) item.text = TextOf(from.pszText);
  if (from.mask & HDI_WIDTH) item.width = from.cxy;
  if (from.mask & HDI_FORMAT) item.format = from.fmt;
  if (from.mask & HDI_LPARAM) item.data = from.lParam;
}
}  // namespace

LRESULT HeaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  auto* s = &EnsureState<HeaderState>(*w);
  const int count = static_cast<int>(s->items.size());
  // The signed conversion keeps a passed -1 negative, so the range test below rejects it.
  const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  const bool valid = index >= 0 && index < count;
  switch (message) {
    case HDM_GETITEMCOUNT:
      return count;
    case HDM_INSERTITEMW: {
      if (!lParam) return -1;
      HeaderItem item;
      Apply(item, *reinterpret_cast<const HDITEMW*>(lParam));
      // Positions out of range are clamped, not refused: with 3 columns, 10 inserts at 3 and -1 at
      // 0, and the result tells the caller which position was used.
      const int at = std::clamp(index, 0, count);
      s->items.insert(s->items.begin() + at, item);
      return at;
    }
    case HDM_DELETEITEM:
      if (!valid) return FALSE;
      s->items.erase(s->items.begin() + index);
      return TRUE;
    case HDM_GETITEMW: {
      auto* out = reinterpret_cast<HDITEMW*>(lParam);
      if (!valid || !out) return FALSE;
      const HeaderItem& item = s->items[static_cast<size_t>(index)];
      if (out->mask & HDI_TEXT) CopyText(item.text, out->pszText, out->cchTextMax);
      if (out->mask & HDI_WIDTH) out->cxy = item.width;
      if (out->mask & HDI_FORMAT) out->fmt = item.format;
      if (out->mask & HDI_LPARAM) out->lParam = item.data;
      return TRUE;
    }
    case HDM_SETITEMW:
      if (!valid || !lParam) return FALSE;
      Apply(s->items[static_cast<size_t>(index)], *reinterpret_cast<const HDITEMW*>(lParam));
      w->invalid = true;
      return TRUE;
    case HDM_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!valid || !out) return FALSE;
      int x = 0;
      // The widths to the left add up to the left edge: with widths 100, 50 and 80, index 2 spans
      // x 150 to 230.
      for (int i = 0; i < index; ++i) x += s->items[static_cast<size_t>(i)].width;
      *out = RECT{x, 0, x + s->items[static_cast<size_t>(index)].width, ClientHeight(*w)};
      return TRUE;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Returns the live vector, not a copy, so the pointer is good only while the header's state
// exists; null when there is no such state.
const std::vector<HeaderItem>* HeaderItems(HWND header) {
  auto* s = StateOf<HeaderState>(header);
  return s ? &s->items : nullptr;
}
}  // namespace nf::win
