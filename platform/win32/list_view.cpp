// The list view in report mode: columns (its header), rows with sub-item texts, images, item data and
// states, LVM_SORTITEMS with the caller's comparator, hit tests, NM_CLICK/NM_DBLCLK from the user.
#include <algorithm>

#include "platform/base/utf.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls_internal.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_tree.h"

namespace nf::win {

namespace {
// Keeps a report-mode list as a vector of rows in per-window state and answers list view messages
// from it. Columns live in a child header window made on WM_CREATE, so column messages are turned
// into header messages and sent there, while row messages work on the vector directly. Row
// positions are computed on demand from the font, header and small image list, not stored. State
// changes pass through SetState, which keeps the selection and focus rules. The lookup functions
// at the end read the same rows and header from outside the window procedure.
struct Row {
  // Starts with one empty text, and SetText only grows it, so texts[0] exists in each row and the
  // first-column searches can index it without a check.
  std::vector<std::u16string> texts{std::u16string()};
  // Negative means no image; the snapshot then leaves it out.
  int image = -1;
  // The caller's value, and the only part of a row that a sort comparator is given.
  LPARAM data = 0;
  UINT state = 0;
};

class ListViewState : public ControlState {
 public:
  // Null until WM_CREATE has made the header. Column texts, widths and formats are kept there, not
  // in this state.
  HWND header = nullptr;
  std::vector<Row> rows;
  DWORD extended = 0;
  // Indexed by the message's wParam, 0 to 2. Only the small list affects layout, through
  // RowHeight.
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  // The index of the last LVM_ENSUREVISIBLE, recorded even when no such row exists.
  int ensuredVisible = -1;

  // Writes one line for the columns, if there are some, then one line per row. A selected first
  // row with two texts and image 2 reads: row 0 selected: first | second image=2, with each text
  // passed through Quote.
  void Describe(std::string& out, const std::string& indent, const SnapshotOptions& options) const override {
    const auto* columns = HeaderItems(header);
    if (columns && !columns->empty()) {
      out += indent + "columns:";
      for (size_t i = 0; i < columns->size(); ++i) {
        const HeaderItem& c = (*columns)[i];
        out += (i ? " | " : " ") + Quote(c.text);
        if (c.format & HDF_SORTUP) out += " ^";
        if (c.format & HDF_SORTDOWN) out += " v";
        if (options.geometry) out += " " + std::to_string(c.width) + "px";
      }
      out += "\n";
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      out += indent + "row " + std::to_string(i);
      if (r.state & LVIS_SELECTED) out += " selected";
      if (r.state & LVIS_FOCUSED) out += " focused";
      out += ":";
      // Cells come from the texts the row holds, so a row may show fewer cells than there are
      // columns.
      for (size_t k = 0; k < r.texts.size(); ++k) out += (k ? " | " : " ") + Quote(r.texts[k]);
      if (r.image >= 0) out += " image=" + std::to_string(r.image);
      out += "\n";
    }
  }
};

ListViewState* State(HWND window) { return StateOf<ListViewState>(window); }

// Used to size the header and to offset the rows in both LVM_GETITEMRECT and LVM_HITTEST, so the
// three agree. Without a header the rows start at 0.
int HeaderHeight(const Window& w) {
  if ((w.style & LVS_NOCOLUMNHEADER)) return 0;
  return nf::MetricsOfFont(w.font).cellHeight + 8;
}

// The taller of text and icon wins: a cell height of 16 and a 32-pixel small icon give max(16 + 4,
// 32 + 2) = 34.
int RowHeight(const Window& w, const ListViewState& s) {
  int height = nf::MetricsOfFont(w.font).cellHeight + 4;
  int cx = 0, cy = 0;
  if (s.images[LVSIL_SMALL] && ImageList_GetIconSize(s.images[LVSIL_SMALL], &cx, &cy)) height = std::max(height, cy + 2);
  return height;
}

// Changes only the bits in mask: a row state of 3 with mask 2 and state 0 becomes 1. A negative
// index addresses all rows; an index past the end changes no row.
void SetState(Window& w, ListViewState& s, int index, UINT state, UINT mask) {
  auto apply = [&](Row& r) { r.state = (r.state & ~mask) | (state & mask); };
  if (index < 0) {
    for (Row& r : s.rows) apply(r);
  } else if (index < static_cast<int>(s.rows.size())) {
    // One row at a time in a single-selection list; one focused row always.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (w.style & LVS_SINGLESEL)) {
      // This clears the target row as well, so it has to run before apply sets the bit again. A
      // call that only removes the selection does not get here and leaves other rows alone.
      for (Row& r : s.rows) r.state &= ~LVIS_SELECTED;
    }
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
      for (Row& r : s.rows) r.state &= ~LVIS_FOCUSED;
    }
    apply(s.rows[static_cast<size_t>(index)]);
  }
  w.invalid = true;
}

// Fills just the fields named in out.mask and leaves the others as the caller had them. The
// sub-item picks the text only; image, data and state belong to the whole row.
void CopyItem(const Row& r, LVITEMW& out) {
  if (out.mask & LVIF_TEXT) {
    // A negative sub-item reads as the first column. One past the stored texts gives an empty
    // text, since a row holds only as many as were set.
    const size_t sub = static_cast<size_t>(std::max(0, out.iSubItem));
    CopyText(sub < r.texts.size() ? r.texts[sub] : std::u16string(), out.pszText, out.cchTextMax);
  }
  if (out.mask & LVIF_IMAGE) out.iImage = r.image;
  if (out.mask & LVIF_PARAM) out.lParam = r.data;
  if (out.mask & LVIF_STATE) out.state = r.state & out.stateMask;
}

// Grows the row as needed: setting sub-item 3 on a row with one text makes four, with 1 and 2
// empty. A negative sub-item is ignored.
void SetText(Row& r, int sub, LPCWSTR text) {
  if (sub < 0) return;
  if (r.texts.size() <= static_cast<size_t>(sub)) r.texts.resize(static_cast<size_t>(sub) + 1);
  r.texts[static_cast<size_t>(sub)] = TextOf(text);
}

// The header item of a column's width and text.
HDITEMW HeaderItemOf(const LVCOLUMNW& c) {
  // Only fields named in the column's mask are carried over. The text pointer is borrowed from the
  // caller, so the item must be used while that text is alive.
  HDITEMW item{};
  if (c.mask & LVCF_WIDTH) {
    item.mask |= HDI_WIDTH;
    item.cxy = c.cx;
  }
  if (c.mask & LVCF_TEXT) {
    item.mask |= HDI_TEXT;
    item.pszText = c.pszText;
  }
  return item;
}

// A merge sort that tolerates any comparator: the left row goes first unless it compares greater.
void SortRows(std::vector<Row>& rows, PFNLVCOMPARE compare, LPARAM data) {
  // Bottom-up merging: runs of width 1, 2, 4 and so on are merged into the buffer, so five rows
  // take three passes. The index bounds, not the comparator's answers, end each merge, so an
  // inconsistent comparator cannot lead out of range. Ties take the left row, which keeps equal
  // rows in order.
  std::vector<Row> buffer(rows.size());
  for (size_t width = 1; width < rows.size(); width *= 2) {
    for (size_t lo = 0; lo < rows.size(); lo += 2 * width) {
      // The limits are clamped for a short tail: with five rows, width 2 and lo 4, both mid and hi
      // are 5, so the last row is just copied.
      const size_t mid = std::min(lo + width, rows.size()), hi = std::min(lo + 2 * width, rows.size());
      size_t a = lo, b = mid, k = lo;
      while (a < mid && b < hi) buffer[k++] = compare(rows[a].data, rows[b].data, data) > 0 ? rows[b++] : rows[a++];
      while (a < mid) buffer[k++] = rows[a++];
      while (b < hi) buffer[k++] = rows[b++];
    }
    // Each pass has written all slots of the buffer, so after the swap rows holds the complete
    // result and the old order becomes scratch space.
    rows.swap(buffer);
  }
}
}  // namespace

LRESULT ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  auto* s = &EnsureState<ListViewState>(*w);
  const int count = static_cast<int>(s->rows.size());
  // Read as signed, so a WPARAM of -1 arrives as -1. Some messages use that for all rows or for a
  // search from the start.
  const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  const bool valid = index >= 0 && index < count;
  switch (message) {
    case WM_CREATE: {
      HWND header = CreateWindowExW(0, WC_HEADERW, u"", WS_CHILD | WS_VISIBLE, 0, 0, ClientWidth(*w), HeaderHeight(*w),
                                    window, nullptr, w->instance, nullptr);
      // Creating the child sends messages, so the state is looked up again by window instead of
      // using the pointer taken before the call.
      if (auto* again = State(window)) again->header = header;
      return 0;
    }
    case WM_SETFONT:
    case WM_SIZE: {
      // Default handling runs first, and window and state are fetched again afterwards, so the
      // header is laid out from what is current then.
      LRESULT r = DefWindowProcW(window, message, wParam, lParam);
      if ((w = Find(window)) && (s = State(window)) && s->header) {
        MoveWindow(s->header, 0, 0, ClientWidth(*w), HeaderHeight(*w), FALSE);
      }
      return r;
    }
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(s->header);
    case LVM_INSERTCOLUMNW: {
      auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!c) return -1;
      HDITEMW item = HeaderItemOf(*c);
      // The format is sent even when the caller gave none, with left alignment as the default. The
      // low two bits are the justification, which has the same values for list columns and header
      // items.
      item.mask |= HDI_FORMAT;
      item.fmt = HDF_STRING | ((c->mask & LVCF_FMT) ? (c->fmt & 3) : HDF_LEFT);
      return SendMessageW(s->header, HDM_INSERTITEMW, wParam, reinterpret_cast<LPARAM>(&item));
    }
    case LVM_DELETECOLUMN:
      return SendMessageW(s->header, HDM_DELETEITEM, wParam, 0);
    case LVM_SETCOLUMNW: {
      auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!c) return FALSE;
      HDITEMW item = HeaderItemOf(*c);
      return SendMessageW(s->header, HDM_SETITEMW, wParam, reinterpret_cast<LPARAM>(&item));
    }
    case LVM_GETCOLUMNW: {
      auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!c) return FALSE;
      HDITEMW item{};
      // Width and format are always requested and copied out by mask below. Text is requested only
      // on demand, because it goes straight into the caller's buffer.
      item.mask = HDI_WIDTH | HDI_FORMAT | ((c->mask & LVCF_TEXT) ? HDI_TEXT : 0);
      item.pszText = c->pszText;
      item.cchTextMax = c->cchTextMax;
      if (!SendMessageW(s->header, HDM_GETITEMW, wParam, reinterpret_cast<LPARAM>(&item))) return FALSE;
      if (c->mask & LVCF_WIDTH) c->cx = item.cxy;
      if (c->mask & LVCF_FMT) c->fmt = item.fmt & 3;
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      HDITEMW item{};
      item.mask = HDI_WIDTH;
      return SendMessageW(s->header, HDM_GETITEMW, wParam, reinterpret_cast<LPARAM>(&item)) ? item.cxy : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      HDITEMW item{};
      item.mask = HDI_WIDTH;
      // The width is the low word taken as signed: 0x0064 gives 100 and 0xFFFF gives -1.
      item.cxy = static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
      return SendMessageW(s->header, HDM_SETITEMW, wParam, reinterpret_cast<LPARAM>(&item));
    }
    case LVM_GETITEMCOUNT:
      return count;
    case LVM_INSERTITEMW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      // Inserting always makes a whole row, so a sub-item is refused; its text is set afterwards.
      if (!item || item->iSubItem != 0) return -1;
      Row r;
      if (item->mask & LVIF_TEXT) SetText(r, 0, item->pszText);
      if (item->mask & LVIF_IMAGE) r.image = item->iImage;
      if (item->mask & LVIF_PARAM) r.data = item->lParam;
      // Out-of-range positions are pulled in: with three rows, 99 appends at 3 and -5 inserts at
      // 0. The position really used is returned.
      const int at = std::clamp(item->iItem, 0, count);
      s->rows.insert(s->rows.begin() + at, r);
      // Applied after the insertion, so that SetState finds the row at its index and can take
      // selection or focus from the others.
      if (item->mask & LVIF_STATE) SetState(*w, *s, at, item->state, item->stateMask);
      w->invalid = true;
      return at;
    }
    case LVM_SETITEMW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item || item->iItem < 0 || item->iItem >= count) return FALSE;
      Row& r = s->rows[static_cast<size_t>(item->iItem)];
      if (item->mask & LVIF_TEXT) SetText(r, item->iSubItem, item->pszText);
      if (item->mask & LVIF_IMAGE) r.image = item->iImage;
      if (item->mask & LVIF_PARAM) r.data = item->lParam;
      if (item->mask & LVIF_STATE) SetState(*w, *s, item->iItem, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || item->iItem < 0 || item->iItem >= count) return FALSE;
      CopyItem(s->rows[static_cast<size_t>(item->iItem)], *item);
      return TRUE;
    }
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      // The row comes from wParam here, not from item->iItem; the structure supplies only the
      // sub-item and text.
      if (!valid || !item) return FALSE;
      SetText(s->rows[static_cast<size_t>(index)], item->iSubItem, item->pszText);
      w->invalid = true;
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!valid || !item) return 0;
      const Row& r = s->rows[static_cast<size_t>(index)];
      const size_t sub = static_cast<size_t>(std::max(0, item->iSubItem));
      return CopyText(sub < r.texts.size() ? r.texts[sub] : std::u16string(), item->pszText, item->cchTextMax);
    }
    case LVM_DELETEITEM:
      if (!valid) return FALSE;
      s->rows.erase(s->rows.begin() + index);
      w->invalid = true;
      return TRUE;
    case LVM_DELETEALLITEMS:
      s->rows.clear();
      w->invalid = true;
      return TRUE;
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      // Only the upper bound is checked, because a negative index is meant to reach SetState and
      // change all rows.
      if (!item || index >= count) return FALSE;
      SetState(*w, *s, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return valid ? static_cast<LRESULT>(s->rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->rows.begin(), s->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: {
      const UINT flags = static_cast<UINT>(lParam);
      // The search starts after the given row, so -1 begins at row 0. With both flags a row must
      // satisfy both; with neither, the next row is returned.
      for (int i = std::max(0, index + 1); i < count; ++i) {
        const UINT state = s->rows[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_SORTITEMS:
      if (!lParam) return FALSE;
      // The comparator gets the two rows' data values and wParam, not row indices. Whole rows
      // move, so texts, images and states stay with their data.
      SortRows(s->rows, reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
      w->invalid = true;
      return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = s->extended;
      // A zero mask means that all bits are replaced. Otherwise bits outside it survive: 0x21 with
      // mask 0x20 and value 0 becomes 0x01.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      s->extended = (s->extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->extended;
    case LVM_SETIMAGELIST: {
      if (index < 0 || index > 2) return 0;
      // The previous handle goes back to the caller; the list does not destroy it.
      HIMAGELIST old = s->images[index];
      s->images[index] = reinterpret_cast<HIMAGELIST>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return (index >= 0 && index <= 2) ? reinterpret_cast<LRESULT>(s->images[index]) : 0;
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!valid || !r) return FALSE;
      // With a header of 24 and rows of 20, row 2 spans 64 to 84. The width is the sum of the
      // columns, but at least the client width.
      const int h = RowHeight(*w, *s), top = HeaderHeight(*w) + index * h;
      int width = 0;
      if (const auto* columns = HeaderItems(s->header)) {
        for (const HeaderItem& c : *columns) width += c.width;
      }
      *r = RECT{0, top, std::max(width, ClientWidth(*w)), top + h};
      return TRUE;
    }
    case LVM_HITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = -1;
      info->iSubItem = 0;
      info->flags = LVHT_NOWHERE;
      const int h = RowHeight(*w, *s), y = info->pt.y - HeaderHeight(*w);
      // The y >= 0 test is needed because integer division rounds toward zero: a point 5 above the
      // first row would otherwise give -5 / 20 = 0 and hit row 0.
      if (y >= 0 && info->pt.x >= 0 && h > 0 && y / h < count) {
        info->iItem = y / h;
        info->flags = LVHT_ONITEMLABEL;
      }
      return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
      s->ensuredVisible = index;
      return valid ? TRUE : FALSE;
    case LVM_FINDITEMW: {
      auto* find = reinterpret_cast<const LVFINDINFOW*>(lParam);
      if (!find) return -1;
      for (int i = std::max(0, index + 1); i < count; ++i) {
        const Row& r = s->rows[static_cast<size_t>(i)];
        // Either criterion is enough when both flags are set. The text comparison covers the first
        // column only and ignores case.
        if ((find->flags & LVFI_PARAM) && r.data == find->lParam) return i;
        if ((find->flags & LVFI_STRING) && nf::EqualsIgnoreCase(std::u16string_view(r.texts[0]), TextOf(find->psz))) return i;
      }
      return -1;
    }
    case WM_NOTIFY: {
      // Header notifications go on to the list's parent, then the list reports the column click.
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (!header || header->hwndFrom != s->header || !w->parent) return 0;
      HWND parent = w->parent;
      LRESULT r = SendMessageW(parent, WM_NOTIFY, wParam, lParam);
      // A nonzero answer from the parent suppresses the column click. The parent's handler may
      // have destroyed the list, hence the check before notifying again.
      if (header->code == HDN_ITEMCLICKW && !r && IsWindow(window)) {
        NMLISTVIEW click{};
        // A column click concerns no row, so the item is -1 and the column index travels in
        // iSubItem.
        click.iItem = -1;
        click.iSubItem = reinterpret_cast<NMHEADERW*>(lParam)->iItem;
        NotifyParent(window, LVN_COLUMNCLICK, &click.hdr);
      }
      return r;
    }
    case WM_GETDLGCODE:
      // Asks a dialog to leave arrow keys and characters to the list, so that WM_KEYDOWN below
      // sees them.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
      const UINT key = static_cast<UINT>(wParam);
      if (key != VK_UP && key != VK_DOWN) break;
      // No focused row gives -1, so in a filled list Down moves to row 0, and Up gives -2, which
      // is clamped to 0 as well.
      int focus = static_cast<int>(SendMessageW(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
      focus = std::clamp(focus + (key == VK_DOWN ? 1 : -1), 0, count - 1);
      if (count > 0 && (s = State(window))) {
        // The whole selection is dropped first, so an arrow key leaves exactly one selected row
        // even in a multiple-selection list.
        SetState(*w, *s, -1, 0, LVIS_SELECTED);
        SetState(*w, *s, focus, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Used by the user-input helpers: the row whose first column shows this text, or -1.
int ListViewRowByText(HWND window, std::u16string_view text) {
  auto* s = State(window);
  if (!s) return -1;
  for (size_t i = 0; i < s->rows.size(); ++i) {
    // An exact comparison, unlike the case-insensitive LVM_FINDITEMW; the first match wins.
    if (s->rows[i].texts[0] == text) return static_cast<int>(i);
  }
  return -1;
}

// Searches the header's items for an exact text. It gives -1 both for an unknown text and for a
// window without list state or header items.
int ListViewColumnByText(HWND window, std::u16string_view text) {
  auto* s = State(window);
  const auto* columns = s ? HeaderItems(s->header) : nullptr;
  if (!columns) return -1;
  for (size_t i = 0; i < columns->size(); ++i) {
    if ((*columns)[i].text == text) return static_cast<int>(i);
  }
  return -1;
}

std::string ListViewStyleFlags(HWND window) {
  auto* s = State(window);
  Window* w = Find(window);
  if (!s || !w) return "";
  std::string out;
  // The view type is a multi-bit field, so it is masked and compared whole; testing the report bit
  // alone would also match LVS_LIST.
  if ((w->style & LVS_TYPEMASK) == LVS_REPORT) out += " report";
  if (w->style & LVS_SINGLESEL) out += " singlesel";
  if (s->extended & LVS_EX_FULLROWSELECT) out += " fullrow";
  return out;
}
}  // namespace nf::win
