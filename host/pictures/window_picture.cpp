/*
 * Draws a likeness of a window into a PNG by asking its controls for their text and state with
 * window messages; the controls do not paint themselves. DrawWindowPicture makes the surface,
 * draws the optional side panel and starts DrawWindow, which picks a drawing by window class and
 * goes on to the children through DrawChildren. Positions are relative to the top-left corner of
 * the pictured window, then moved right by the panel's width. Whatever is drawn later covers what
 * is there, so backgrounds come before text.
 */
#include "host/pictures/window_picture.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "platform/base/utf.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"

// Fontconfig, which cairo's text goes through, keeps what it parsed of its configuration for the life of
// the process; the leak checker is told so rather than fail every run that draws.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace nf::host {
namespace {

// Lists, trees and the side panel share this height whatever item height the control itself uses,
// so a picture may show more or fewer rows than the window does.
constexpr int kRowHeight = 18;
constexpr double kFontSize = 12;

struct Colour {
  double r, g, b;
};
constexpr Colour kFace{0.94, 0.94, 0.94};
constexpr Colour kWhite{1, 1, 1};
constexpr Colour kInk{0.1, 0.1, 0.1};
constexpr Colour kGreyInk{0.55, 0.55, 0.55};
constexpr Colour kBorder{0.6, 0.6, 0.6};
constexpr Colour kCaption{0.16, 0.33, 0.6};
constexpr Colour kSelection{0.0, 0.47, 0.84};

void Fill(cairo_t* cr, const RECT& r, Colour c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
}

// Cairo centres a stroke on its path, so the half-pixel inset makes a line of width 1 fill whole
// pixels: a rectangle from 0 to 10 is stroked from 0.5 to 9.5 and covers pixels 0 and 9.
void Frame(cairo_t* cr, const RECT& r, Colour c, double width = 1) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_set_line_width(cr, width);
  cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
  cairo_stroke(cr);
}

// One line of text in the rectangle, clipped to it: at its left (or centred), vertically in the middle.
void Text(cairo_t* cr, const RECT& r, const std::string& text, Colour c, bool centred = false, int top = -1) {
  if (text.empty()) return;
  const std::string line = text.substr(0, text.find('\n'));
  // A clip can only be narrowed, so without the save and restore later drawing would stay confined
  // to this rectangle.
  cairo_save(cr);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, line.c_str(), &extents);
  const double x = centred ? r.left + (r.right - r.left - extents.x_advance) / 2 : r.left + 3;
  // This is the baseline, not the top of the letters. In a row from 0 to 18 it lies at (18 + 8.4)
  // / 2 = 13.2; with top given as 0 it lies at 12. A negative top selects the vertical middle.
  const double y = top >= 0 ? top + kFontSize : r.top + (r.bottom - r.top + kFontSize * 0.7) / 2;
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, line.c_str());
  cairo_restore(cr);
}

// A failed call gives an empty name, which matches none of the classes DrawWindow knows.
std::u16string ClassOf(HWND w) {
  WCHAR buffer[128];
  const int n = GetClassNameW(w, buffer, 128);
  return std::u16string(buffer, static_cast<size_t>(std::max(n, 0)));
}

bool Is(const std::u16string& cls, const char16_t* name) {
  return EqualsIgnoreCase(std::u16string_view(cls), std::u16string_view(name));
}

std::string TextOf(HWND w) {
  // The extra character is room for the terminator. The text is then cut to the count actually
  // copied, because the length reported beforehand may be larger than the text.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, u'\0');
  const int n = GetWindowTextW(w, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return Utf16ToUtf8(text);
}

DWORD StyleOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)); }

// The window's rectangle in the coordinates of the picture's window (origin: its top-left corner).
RECT RectIn(HWND w, HWND root) {
  // Both rectangles are in screen coordinates: a control at (130, 240) in a window at (100, 200)
  // starts at (30, 40).
  RECT screen{}, rootScreen{};
  GetWindowRect(w, &screen);
  GetWindowRect(root, &rootScreen);
  return {screen.left - rootScreen.left, screen.top - rootScreen.top, screen.right - rootScreen.left,
          screen.bottom - rootScreen.top};
}

// Draws rows downwards from firstTop until inner is full, cutting the last one at the bottom edge.
// A cell without a width takes what is left of the row: with inner from 0 to 200 and widths {80},
// the second cell gets 120. A row beyond the end of selected counts as not selected.
void Rows(cairo_t* cr, const RECT& inner, const std::vector<std::vector<std::string>>& rows,
          const std::vector<bool>& selected, const std::vector<int>& widths, int firstTop) {
  int top = firstTop;
  for (size_t i = 0; i < rows.size() && top < inner.bottom; ++i, top += kRowHeight) {
    const RECT row{inner.left, top, inner.right, std::min<LONG>(top + kRowHeight, inner.bottom)};
    if (i < selected.size() && selected[i]) Fill(cr, row, kSelection);
    int left = inner.left;
    for (size_t c = 0; c < rows[i].size(); ++c) {
      const int width = c < widths.size() ? widths[c] : inner.right - left;
      Text(cr, {left, row.top, std::min<LONG>(left + width, inner.right), row.bottom}, rows[i][c],
           i < selected.size() && selected[i] ? kWhite : kInk);
      left += width;
    }
  }
}

std::string ListViewText(HWND w, int item, int sub) {
  std::u16string buffer(512, u'\0');
  LVITEMW lv{};
  lv.iSubItem = sub;
  lv.pszText = buffer.data();
  lv.cchTextMax = static_cast<int>(buffer.size());
  // The message returns the number of characters copied, so the buffer is cut to that. Text longer
  // than 511 characters arrives shortened.
  const LRESULT n = SendMessageW(w, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
  buffer.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
  return Utf16ToUtf8(buffer);
}

void DrawListView(cairo_t* cr, HWND w, const RECT& r) {
  Fill(cr, r, kWhite);
  const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  std::vector<int> widths;
  std::vector<std::string> titles;
  HWND header = reinterpret_cast<HWND>(SendMessageW(w, LVM_GETHEADER, 0, 0));
  // Without a header there are no columns; the heading band is then left out and the rows start at
  // the top.
  const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  for (int c = 0; c < columns; ++c) {
    std::u16string buffer(256, u'\0');
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
    // HDM_GETITEMW reports only success or failure, so the length is found from the terminator; a
    // failed call leaves the zeroed buffer and thus an empty title.
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    titles.push_back(Utf16ToUtf8(buffer));
    widths.push_back(static_cast<int>(SendMessageW(w, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0)));
  }
  int top = inner.top;
  if (columns > 0) {
    const RECT band{inner.left, inner.top, inner.right, inner.top + kRowHeight + 2};
    Fill(cr, band, kFace);
    int left = inner.left;
    for (int c = 0; c < columns; ++c) {
      const RECT cell{left, band.top, std::min<LONG>(left + widths[static_cast<size_t>(c)], inner.right), band.bottom};
      Text(cr, cell, titles[static_cast<size_t>(c)], kInk);
      Frame(cr, cell, kBorder);
      left += widths[static_cast<size_t>(c)];
    }
    top = band.bottom;
  }
  const int count = static_cast<int>(SendMessageW(w, LVM_GETITEMCOUNT, 0, 0));
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> selected;
  // Texts are fetched only for rows that can show: with 100 pixels left, items 0 to 5 pass, since
  // 5 * 18 = 90, and item 6 at 108 does not.
  for (int i = 0; i < count && i * kRowHeight < r.bottom - top; ++i) {
    std::vector<std::string> cells;
    // At least one cell is read, so a list without columns still shows its items' own text.
    for (int c = 0; c < std::max(columns, 1); ++c) cells.push_back(ListViewText(w, i, c));
    rows.push_back(std::move(cells));
    selected.push_back((SendMessageW(w, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) & LVIS_SELECTED) != 0);
  }
  Rows(cr, inner, rows, selected, widths, top);
}

void DrawTree(cairo_t* cr, HWND w, const RECT& r) {
  Fill(cr, r, kWhite);
  const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  int top = inner.top;
  // Depth first, children of expanded items under them.
  struct Pending {
    HTREEITEM item;
    int depth;
  };
  std::vector<Pending> stack;
  auto next = [&](HTREEITEM from, UINT how) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(w, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
  };
  // The body runs at most once, for the first root item; the other roots are reached as its
  // siblings in the loop below.
  for (HTREEITEM root = next(nullptr, TVGN_ROOT); root; root = nullptr) stack.push_back({root, 0});
  while (!stack.empty() && top < inner.bottom) {
    Pending p = stack.back();
    stack.pop_back();
    std::u16string buffer(256, u'\0');
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
    item.hItem = p.item;
    item.stateMask = TVIS_SELECTED | TVIS_EXPANDED;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    SendMessageW(w, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    const bool isSelected = (item.state & TVIS_SELECTED) != 0;
    // Each level moves the row 16 pixels to the right, and the selection colour starts at that
    // indent too.
    const RECT row{inner.left + 16 * p.depth, top, inner.right, std::min<LONG>(top + kRowHeight, inner.bottom)};
    if (isSelected) Fill(cr, row, kSelection);
    Text(cr, row, Utf16ToUtf8(buffer), isSelected ? kWhite : kInk);
    top += kRowHeight;
    // The sibling goes on the stack before the child, so the child comes off first. For an
    // expanded A with child B and sibling C, the order drawn is A, B, C.
    if (HTREEITEM sibling = next(p.item, TVGN_NEXT)) stack.push_back({sibling, p.depth});
    if (item.state & TVIS_EXPANDED) {
      if (HTREEITEM child = next(p.item, TVGN_CHILD)) stack.push_back({child, p.depth + 1});
    }
  }
}

// LB_GETTEXT takes no buffer size, so the length must be asked for first and the buffer made to
// fit. An error is negative and gives an empty row, as does an empty item.
std::u16string ListBoxRow(HWND w, int i) {
  const LRESULT length = SendMessageW(w, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const LRESULT n = SendMessageW(w, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
  return text;
}

void DrawListBox(cairo_t* cr, HWND w, const RECT& r, const ListRowsSource& listRows) {
  Fill(cr, r, kWhite);
  const DWORD style = StyleOf(w);
  // An owner-drawn list box without LBS_HASSTRINGS stores a value per item instead of text, and
  // LB_GETTEXT would copy that value. Such a list gets its texts from listRows, or blank rows when
  // there is no source.
  const bool strings = (style & LBS_HASSTRINGS) || !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE));
  std::vector<std::u16string> texts;
  if (!strings && listRows) {
    texts = listRows(w);
  } else {
    const int count = static_cast<int>(SendMessageW(w, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && i * kRowHeight < r.bottom - r.top; ++i) texts.push_back(strings ? ListBoxRow(w, i) : u"");
  }
  // With no selection this is negative and matches no row.
  const int current = static_cast<int>(SendMessageW(w, LB_GETCURSEL, 0, 0));
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> selected;
  for (size_t i = 0; i < texts.size(); ++i) {
    rows.push_back({Utf16ToUtf8(texts[i])});
    selected.push_back(static_cast<int>(i) == current);
  }
  Rows(cr, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, rows, selected, {}, r.top + 1);
}

// Falls back to the control's window text when no list entry is selected or the entry has no text,
// which covers text typed into an editable combo box.
std::string ComboText(HWND w) {
  const int current = static_cast<int>(SendMessageW(w, CB_GETCURSEL, 0, 0));
  if (current < 0) return TextOf(w);
  const LRESULT length = SendMessageW(w, CB_GETLBTEXTLEN, static_cast<WPARAM>(current), 0);
  if (length <= 0) return TextOf(w);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const LRESULT n = SendMessageW(w, CB_GETLBTEXT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
  return Utf16ToUtf8(text);
}

void DrawButton(cairo_t* cr, HWND w, const RECT& r) {
  const DWORD style = StyleOf(w);
  // The button types are numbers, not separate bits: BS_AUTOCHECKBOX is 3 and overlaps
  // BS_DEFPUSHBUTTON, which is 1. They must be masked and compared for equality.
  const DWORD type = style & BS_TYPEMASK;
  const Colour ink = (style & WS_DISABLED) ? kGreyInk : kInk;
  const std::string text = TextOf(w);
  if (type == BS_GROUPBOX) {
    // The frame's top edge runs through the middle of the 15-pixel caption. The fill below must
    // come after it, to open a gap for the text: the text starts 9 pixels in, and the gap ends 3
    // pixels beyond it.
    Frame(cr, {r.left, r.top + 7, r.right, r.bottom}, kBorder);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    Fill(cr, {r.left + 6, r.top, r.left + 12 + static_cast<LONG>(extents.x_advance), r.top + 15}, kFace);
    Text(cr, {r.left + 6, r.top, r.right, r.top + 15}, text, ink);
    return;
  }
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    const int middle = (r.top + r.bottom) / 2;
    // A 13-pixel square about the middle: for a button from 0 to 20 it spans 4 to 17. Radio
    // buttons get the same square.
    const RECT box{r.left, middle - 6, r.left + 13, middle + 7};
    Fill(cr, box, kWhite);
    Frame(cr, box, kBorder);
    // Only BST_CHECKED fills the box, so the indeterminate state of a three-state button is drawn
    // like an unchecked one.
    if (SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED) Fill(cr, {box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, ink);
    Text(cr, {r.left + 17, r.top, r.right, r.bottom}, text, ink);
    return;
  }
  Fill(cr, r, {0.88, 0.88, 0.88});
  Frame(cr, r, type == BS_DEFPUSHBUTTON ? kSelection : kBorder, type == BS_DEFPUSHBUTTON ? 2 : 1);
  Text(cr, r, text, ink, true);
}

// Declared ahead because DrawChildren and DrawWindow call each other.
void DrawWindow(cairo_t* cr, HWND w, HWND root, const ListRowsSource& listRows, int shift);

void DrawChildren(cairo_t* cr, HWND w, HWND root, const ListRowsSource& listRows, int shift) {
  std::vector<HWND> children;
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  // The first child is on top: drawn last.
  for (auto it = children.rbegin(); it != children.rend(); ++it) DrawWindow(cr, *it, root, listRows, shift);
}

void DrawWindow(cairo_t* cr, HWND w, HWND root, const ListRowsSource& listRows, int shift) {
  // Tests the window's own style bit, not IsWindowVisible, so a hidden parent outside the picture
  // does not blank it. A hidden window hides its children as well, since the walk stops here.
  if (!(StyleOf(w) & WS_VISIBLE)) return;
  RECT r = RectIn(w, root);
  r.left += shift;
  r.right += shift;
  const std::u16string cls = ClassOf(w);
  // The pictured window and other top-level windows get a background and a caption; child controls
  // go on to the class tests below.
  if (w == root || !GetParent(w) || GetParent(w) == GetDesktopWindow()) {
    Fill(cr, r, kFace);
    RECT client{};
    GetClientRect(w, &client);
    POINT origin{0, 0};
    MapWindowPoints(w, root, &origin, 1);
    // The whole height outside the client area is taken as caption, borders included: a window 300
    // high with a client area of 270 gets a band of 30. Without such a difference no caption is
    // drawn.
    const int captionHeight = std::max<int>(0, (r.bottom - r.top) - (client.bottom - client.top));
    if (captionHeight > 0) {
      Fill(cr, {r.left, r.top, r.right, r.top + captionHeight}, kCaption);
      Text(cr, {r.left + 4, r.top, r.right, r.top + captionHeight}, TextOf(w), kWhite);
    }
    Frame(cr, r, kBorder);
    DrawChildren(cr, w, root, listRows, shift);
    return;
  }
  if (Is(cls, WC_STATICW)) {
    // Passing r.top puts the text at the top of the control instead of its middle.
    Text(cr, r, TextOf(w), (StyleOf(w) & WS_DISABLED) ? kGreyInk : kInk, false, r.top);
  } else if (Is(cls, WC_BUTTONW)) {
    DrawButton(cr, w, r);
  } else if (Is(cls, WC_EDITW)) {
    Fill(cr, r, kWhite);
    Frame(cr, r, kBorder);
    const std::string text = TextOf(w);
    // Asterisks replace the text of a password field, so the password does not end up in the
    // picture.
    Text(cr, r, (StyleOf(w) & ES_PASSWORD) ? std::string(text.size(), '*') : text, kInk);
  } else if (Is(cls, WC_COMBOBOXW)) {
    Fill(cr, r, kWhite);
    // A combo box's rectangle can be taller than its closed field, so the field is limited to 22
    // pixels.
    const RECT field{r.left, r.top, r.right, std::min<LONG>(r.bottom, r.top + 22)};
    Frame(cr, field, kBorder);
    Fill(cr, {field.right - 18, field.top + 1, field.right - 1, field.bottom - 1}, kFace);
    Text(cr, {field.right - 18, field.top, field.right, field.bottom}, "v", kInk, true);
    Text(cr, {field.left, field.top, field.right - 18, field.bottom}, ComboText(w), kInk);
  } else if (Is(cls, WC_LISTBOXW)) {
    DrawListBox(cr, w, r, listRows);
    Frame(cr, r, kBorder);
  } else if (Is(cls, WC_LISTVIEWW)) {
    DrawListView(cr, w, r);
    Frame(cr, r, kBorder);
    return;  // its header is drawn as its columns
  } else if (Is(cls, WC_TREEVIEWW)) {
    DrawTree(cr, w, r);
    Frame(cr, r, kBorder);
  } else if (Is(cls, WC_HEADERW)) {
    return;
  }
  // A window of a class without a branch above draws nothing of its own, yet its children are
  // still drawn.
  DrawChildren(cr, w, root, listRows, shift);
}

}  // namespace

bool DrawWindowPicture(HWND window, const std::string& path, const ListRowsSource& listRows, const PictureSide& side) {
  RECT bounds{};
  if (!IsWindow(window) || !GetWindowRect(window, &bounds)) return false;
  // The minimum of 1 keeps the image from being empty. A 300-pixel window with a 120-pixel panel
  // gives an image 420 wide, with the window starting at 120.
  const int width = std::max<int>(1, bounds.right - bounds.left) + side.width;
  const int height = std::max<int>(1, bounds.bottom - bounds.top);
  // Cairo keeps an error in the object and ignores later drawing on it, so a failure here surfaces
  // as a failed write at the end and needs no check in between.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  Fill(cr, {0, 0, width, height}, kFace);
  if (side.width > 0) {
    int top = 4;
    for (const std::string& line : side.lines) {
      // A leading "> " marks the chosen line and is not drawn: "> Open" appears as "Open" in white
      // on the selection colour.
      const bool chosen = line.rfind("> ", 0) == 0;
      const RECT row{0, top, side.width - 4, top + kRowHeight};
      if (chosen) Fill(cr, row, kSelection);
      Text(cr, row, chosen ? line.substr(2) : line, chosen ? kWhite : kInk);
      top += kRowHeight;
    }
  }
  DrawWindow(cr, window, window, listRows, side.width);
  cairo_destroy(cr);
  // The surface must live until the PNG is written; only the context can go before that.
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace nf::host
