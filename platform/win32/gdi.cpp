/*
 * Keeps fonts, brushes, pens, bitmaps and device contexts as heap records whose addresses are the
 * handles, and writes drawing calls down as lines of text instead of making pixels. A handle is
 * checked against the live sets before its record is read, so a stale or null one is recognised. A
 * new DC starts with stock objects, selecting and setting change its state, drawing adds to one
 * shared log that TakeDrawingLog empties, and ReleaseDC frees the record. Text is measured by
 * simple arithmetic on the font's height.
 */
#include "platform/win32/gdi.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/base/utf.h"
#include "platform/win32/window_tree.h"

namespace {

enum class Kind { kFont, kBrush, kPen, kBitmap };

// One record type for all kinds; kind tells which fields count: font for fonts, colour for brushes
// and pens, the pen fields for pens and size for bitmaps.
struct GdiObject {
  Kind kind;
  // Marks shared objects, which DeleteObject leaves alone and LiveGdiObjectCount does not count.
  bool stock = false;
  LOGFONTW font{};
  COLORREF colour = 0;
  int penStyle = PS_SOLID;
  int penWidth = 1;
  bool nullObject = false;
  SIZE size{0, 0};
};

// The part of a DC that SaveDC copies and RestoreDC puts back. The handles are borrowed: dropping
// a state frees no object.
struct DcState {
  HGDIOBJ font = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ bitmap = nullptr;
  COLORREF text = 0;
  COLORREF back = 0xFFFFFF;
  int mode = OPAQUE;
};

struct DeviceContext {
  HWND window;
  DcState state;
  std::vector<DcState> saved;
};

std::atomic<int> g_dpi{96};
std::mutex g_mutex;  // the DC set; DCs and objects are otherwise used on the UI thread
// Kept for the whole process (never destroyed), so stock objects stay reachable until exit.
std::set<DeviceContext*>& LiveDcs() {
  static auto& live = *new std::set<DeviceContext*>;
  return live;
}
std::set<GdiObject*>& LiveObjects() {
  static auto& live = *new std::set<GdiObject*>;
  return live;
}
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Compares the pointer value with the live set before anything reads through it, so a deleted
// object's handle gives null.
GdiObject* ObjectOf(HGDIOBJ handle) {
  auto* o = reinterpret_cast<GdiObject*>(handle);
  return LiveObjects().count(o) ? o : nullptr;
}

HGDIOBJ Make(const GdiObject& object) {
  auto* o = new GdiObject(object);
  LiveObjects().insert(o);
  return reinterpret_cast<HGDIOBJ>(o);
}

// The lock covers the lookup only. The record is used after it is released, so a DC must not be
// released on another thread meanwhile.
DeviceContext* DcOf(HDC dc) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* rec = reinterpret_cast<DeviceContext*>(dc);
  return LiveDcs().count(rec) ? rec : nullptr;
}

LOGFONTW FaceFont(LONG height, const char16_t* face, LONG weight) {
  LOGFONTW f{};
  f.lfHeight = height;
  f.lfWeight = weight;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f.lfFaceName[i] = face[i];
  return f;
}

// Makes each stock object on first request and returns the same handle from then on. An unknown
// index gives null and is not stored.
HGDIOBJ Stock(int index) {
  static auto& stock = *new std::map<int, HGDIOBJ>;
  auto it = stock.find(index);
  if (it != stock.end()) return it->second;
  GdiObject o{};
  o.stock = true;
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
      o.kind = Kind::kBrush;
      o.colour = index == WHITE_BRUSH ? 0xFFFFFF : index == LTGRAY_BRUSH ? 0xC0C0C0 : index == GRAY_BRUSH ? 0x808080 : 0;
      o.nullObject = index == NULL_BRUSH;
      break;
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
      o.kind = Kind::kPen;
      o.colour = index == WHITE_PEN ? 0xFFFFFF : 0;
      o.nullObject = index == NULL_PEN;
      o.penStyle = index == NULL_PEN ? PS_NULL : PS_SOLID;
      break;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
      o.kind = Kind::kFont;
      // A negative height means character height. It is worked out once, so a screen DPI set after
      // the first request does not change this font.
      o.font = FaceFont(-nf::win::ScaleForDpi(12), u"Segoe UI", FW_NORMAL);
      break;
    default:
      return nullptr;
  }
  return stock[index] = Make(o);
}

// A COLORREF holds blue in the high byte and red in the low one, so pure red is written 0000FF,
// not FF0000.
std::string Hex(COLORREF c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return buffer;
}

// A handle that no longer names a live object is "none", while a null brush or pen is "null",
// which keeps the two apart in the log.
std::string Describe(HGDIOBJ handle) {
  GdiObject* o = ObjectOf(handle);
  if (!o) return "none";
  if (o->nullObject) return "null";
  if (o->kind == Kind::kPen) {
    return std::string(o->penStyle == PS_SOLID ? "solid" : "styled") + "/" + std::to_string(o->penWidth) + "/" + Hex(o->colour);
  }
  return Hex(o->colour);
}

void Record(std::string line) { Log().push_back(std::move(line)); }

DcState DefaultState() {
  DcState s;
  s.font = Stock(SYSTEM_FONT);
  s.brush = Stock(WHITE_BRUSH);
  s.pen = Stock(BLACK_PEN);
  return s;
}

HDC NewDc(HWND window) {
  auto* dc = new DeviceContext{window, DefaultState(), {}};
  std::lock_guard<std::mutex> lock(g_mutex);
  LiveDcs().insert(dc);
  return reinterpret_cast<HDC>(dc);
}

// Narrow characters take half the average, rounded down but at least 1: with an average of 7, an
// "i" is 3 wide and an "a" 7.
int CharWidth(char16_t c, int average) {
  static const std::u16string_view narrow = u"iIl.,;:'!| ";
  if (narrow.find(c) != std::u16string_view::npos) return std::max(1, average / 2);
  return average;
}

}  // namespace

HDC GetDC(HWND window) { return NewDc(window); }
HDC GetWindowDC(HWND window) { return NewDc(window); }
// The new DC takes over the window of the given one but none of its selected objects or colours.
HDC CreateCompatibleDC(HDC dc) { return NewDc(dc ? WindowFromDC(dc) : nullptr); }

int ReleaseDC(HWND, HDC dc) {
  auto* rec = reinterpret_cast<DeviceContext*>(dc);
  std::lock_guard<std::mutex> lock(g_mutex);
  // Erasing from the live set decides whether the record may be deleted, so a second release of
  // the same DC returns 0 instead of freeing it twice.
  if (LiveDcs().erase(rec) == 0) return 0;
  delete rec;
  return 1;
}

BOOL DeleteDC(HDC dc) { return ReleaseDC(nullptr, dc); }

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  HDC dc = NewDc(window);
  if (nf::win::Window* w = nf::win::Find(window)) {
    // Beginning to paint counts as having painted: the window is not invalid again until something
    // marks it.
    w->invalid = false;
    // A fresh DC has the system font, so the window's own font is selected for it here.
    if (w->font) SelectObject(dc, w->font);
    if (paint) {
      paint->hdc = dc;
      paint->fErase = TRUE;
      // The paint area is the whole client area, as no smaller update region is tracked.
      paint->rcPaint = RECT{0, 0, nf::win::ClientWidth(*w), nf::win::ClientHeight(*w)};
    }
  }
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) { return paint ? ReleaseDC(window, paint->hdc) : FALSE; }

int GetDeviceCaps(HDC dc, int index) {
  if (!DcOf(dc)) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return g_dpi.load();
    case HORZRES:
      return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
      return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
      return 32;
    default:
      return 0;
  }
}

HWND WindowFromDC(HDC dc) {
  DeviceContext* d = DcOf(dc);
  return d ? d->window : nullptr;
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  GdiObject o{};
  o.kind = Kind::kFont;
  o.font = *font;
  return reinterpret_cast<HFONT>(Make(o));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  GdiObject o{};
  o.kind = Kind::kBrush;
  o.colour = colour;
  return reinterpret_cast<HBRUSH>(Make(o));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  GdiObject o{};
  o.kind = Kind::kPen;
  o.penStyle = style;
  o.penWidth = width;
  o.colour = colour;
  o.nullObject = style == PS_NULL;
  return reinterpret_cast<HPEN>(Make(o));
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT, const void*) {
  if (width <= 0 || height <= 0) return nullptr;
  GdiObject o{};
  o.kind = Kind::kBitmap;
  o.size = SIZE{width, height};
  return reinterpret_cast<HBITMAP>(Make(o));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return CreateBitmap(width, height, 1, 32, nullptr); }

HGDIOBJ GetStockObject(int index) { return Stock(index); }

// The object's kind picks the slot, and the handle that was there is returned so that the caller
// can put it back. Nothing is freed. Null means failure, but also comes back for the first bitmap,
// as that slot starts empty.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* d = DcOf(dc);
  GdiObject* o = ObjectOf(object);
  if (!d || !o) return nullptr;
  HGDIOBJ* slot = o->kind == Kind::kFont ? &d->state.font
                  : o->kind == Kind::kBrush ? &d->state.brush
                  : o->kind == Kind::kPen ? &d->state.pen
                                          : &d->state.bitmap;
  HGDIOBJ old = *slot;
  *slot = object;
  return old;
}

// An object still selected in a DC is deleted all the same; the DC then holds a dead handle, which
// is logged as "none", and a dead font is measured as the system font.
BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = ObjectOf(object);
  if (!o) return FALSE;
  // Reports success but keeps the object, since other users share the handle.
  if (o->stock) return TRUE;
  LiveObjects().erase(o);
  delete o;
  return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
  GdiObject* o = ObjectOf(object);
  if (!o) return 0;
  if (o->kind == Kind::kFont) {
    // A null buffer just asks for the size, which is returned either way.
    if (out && size >= static_cast<int>(sizeof(LOGFONTW))) *static_cast<LOGFONTW*>(out) = o->font;
    return sizeof(LOGFONTW);
  }
  return 0;
}

std::map<int, COLORREF>& SysColourOverrides() {
  static auto& overrides = *new std::map<int, COLORREF>;
  return overrides;
}

COLORREF GetSysColor(int index) {
  // Colours set through SetSysColors win over the built-in ones below.
  auto overridden = SysColourOverrides().find(index);
  if (overridden != SysColourOverrides().end()) return overridden->second;
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
      return 0xFFFFFF;
    case COLOR_BTNFACE:
      return 0xF0F0F0;
    case COLOR_HIGHLIGHT:
      // Blue comes first, so this is the RGB colour 0078D7.
      return 0xD77800;
    default:
      return 0x000000;
  }
}

std::map<int, HGDIOBJ>& SysBrushes() {
  static auto& brushes = *new std::map<int, HGDIOBJ>;
  return brushes;
}

BOOL SetSysColors(int count, const int* indices, const COLORREF* colours) {
  if (count < 0 || (count > 0 && (!indices || !colours))) return FALSE;
  for (int i = 0; i < count; ++i) {
    SysColourOverrides()[indices[i]] = colours[i];
    auto brush = SysBrushes().find(indices[i]);
    // A brush already handed out is recoloured in place, so callers that hold it see the new
    // colour. The lookup cannot give null: these brushes are marked stock, so DeleteObject never
    // frees them.
    if (brush != SysBrushes().end()) ObjectOf(brush->second)->colour = colours[i];
  }
  return TRUE;
}

// One shared brush per colour index, made on first use with the colour of that moment;
// SetSysColors keeps it up to date.
HBRUSH GetSysColorBrush(int index) {
  auto& brushes = SysBrushes();
  auto it = brushes.find(index);
  if (it != brushes.end()) return reinterpret_cast<HBRUSH>(it->second);
  GdiObject o{};
  o.kind = Kind::kBrush;
  o.stock = true;
  o.colour = GetSysColor(index);
  return reinterpret_cast<HBRUSH>(brushes[index] = Make(o));
}

namespace {
// Sets one part of a DC's state and gives the old value, or fail for a DC that is not one.
template <class T>
T Exchange(HDC dc, T DcState::*part, T value, T fail) {
  DeviceContext* d = DcOf(dc);
  return d ? std::exchange(d->state.*part, value) : fail;
}
}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF colour) { return Exchange(dc, &DcState::text, colour, CLR_INVALID); }

COLORREF GetTextColor(HDC dc) {
  DeviceContext* d = DcOf(dc);
  return d ? d->state.text : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) { return Exchange(dc, &DcState::back, colour, CLR_INVALID); }

COLORREF GetBkColor(HDC dc) {
  DeviceContext* d = DcOf(dc);
  return d ? d->state.back : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) { return Exchange(dc, &DcState::mode, mode, 0); }

int GetBkMode(HDC dc) {
  DeviceContext* d = DcOf(dc);
  return d ? d->state.mode : 0;
}

// The number returned is the level to hand to RestoreDC, counted from 1; 0 means failure.
int SaveDC(HDC dc) {
  DeviceContext* d = DcOf(dc);
  if (!d) return 0;
  d->saved.push_back(d->state);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  DeviceContext* d = DcOf(dc);
  if (!d || d->saved.empty()) return FALSE;
  const int count = static_cast<int>(d->saved.size());
  // A negative number counts back from the newest. With three states saved, -1 gives 3+(-1)+1 = 3,
  // the latest, and -3 gives 1, the first.
  const int level = saved < 0 ? count + saved + 1 : saved;
  if (level < 1 || level > count) return FALSE;
  d->state = d->saved[static_cast<size_t>(level - 1)];
  // Drops the restored level and those saved after it, so restoring level 1 of 3 leaves none.
  d->saved.resize(static_cast<size_t>(level - 1));
  return TRUE;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  DeviceContext* d = DcOf(dc);
  if (!d) return nullptr;
  switch (kind) {
    case OBJ_PEN:
      return d->state.pen;
    case OBJ_BRUSH:
      return d->state.brush;
    case OBJ_FONT:
      return d->state.font;
    case OBJ_BITMAP:
      return d->state.bitmap;
    default:
      return nullptr;
  }
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* d = DcOf(dc);
  if (!d) return FALSE;
  Record("rect " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
         std::to_string(bottom) + " pen=" + Describe(d->state.pen) + " brush=" + Describe(d->state.brush));
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!DcOf(dc) || !rect) return 0;
  Record("fill " + std::to_string(rect->left) + "," + std::to_string(rect->top) + "," + std::to_string(rect->right) +
         "," + std::to_string(rect->bottom) + " brush=" + Describe(AsGdiObject(brush)));
  return 1;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
  DeviceContext* d = DcOf(dc);
  if (!d || !text) return FALSE;
  // A negative length means that the text is null-terminated; otherwise exactly that many
  // characters are taken.
  std::u16string s(text, static_cast<size_t>(length < 0 ? NfWideLength(text) : static_cast<size_t>(length)));
  Record("text " + std::to_string(x) + "," + std::to_string(y) + " " + nf::win::Quote(s) + " colour=" +
         Hex(d->state.text) + " back=" + Hex(d->state.back) + (d->state.mode == TRANSPARENT ? " transparent" : ""));
  return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format) {
  DeviceContext* d = DcOf(dc);
  if (!d || !text || !rect) return 0;
  std::u16string s(text, static_cast<size_t>(length < 0 ? NfWideLength(text) : static_cast<size_t>(length)));
  // Measured as a single line, since a line break in the text adds no height.
  SIZE size = nf::MeasureText(reinterpret_cast<HFONT>(d->state.font), s);
  // Only measures: right and bottom are moved to fit the text, and nothing is logged.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + size.cx;
    rect->bottom = rect->top + size.cy;
    return size.cy;
  }
  Record("drawtext " + std::to_string(rect->left) + "," + std::to_string(rect->top) + " " + nf::win::Quote(s) +
         " colour=" + Hex(d->state.text));
  return size.cy;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT) {
  if (!DcOf(dc) || !icon) return FALSE;
  Record("icon " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(cx) + "x" + std::to_string(cy));
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size) {
  DeviceContext* d = DcOf(dc);
  if (!d || !size || (!text && length > 0)) return FALSE;
  *size = nf::MeasureText(reinterpret_cast<HFONT>(d->state.font),
                          std::u16string_view(text ? text : u"", static_cast<size_t>(std::max(0, length))));
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  DeviceContext* d = DcOf(dc);
  if (!d || !metrics) return FALSE;
  nf::FontMetrics m = nf::MetricsOfFont(reinterpret_cast<HFONT>(d->state.font));
  *metrics = TEXTMETRICW{};
  metrics->tmHeight = m.cellHeight;
  // Four fifths of the cell lie above the baseline. The descent is the remainder, so the two add
  // up to the height despite rounding: a cell of 15 gives 12 and 3.
  metrics->tmAscent = m.cellHeight * 4 / 5;
  metrics->tmDescent = m.cellHeight - metrics->tmAscent;
  metrics->tmInternalLeading = m.cellHeight - m.cellHeight * 4 / 5;
  metrics->tmAveCharWidth = m.averageWidth;
  metrics->tmMaxCharWidth = m.averageWidth * 2;
  metrics->tmWeight = FW_NORMAL;
  // A weight of 0 means "don't care" in a LOGFONTW and is reported as normal.
  if (GdiObject* o = ObjectOf(d->state.font)) metrics->tmWeight = o->font.lfWeight ? o->font.lfWeight : FW_NORMAL;
  return TRUE;
}

namespace nf {

void SetScreenDpi(int dpi) { g_dpi = dpi; }
int GetScreenDpi() { return g_dpi.load(); }

int OpenDeviceContextCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(LiveDcs().size());
}

// Leaves out stock objects, which live until exit, so what remains is what callers have created
// and not yet deleted.
int LiveGdiObjectCount() {
  int n = 0;
  for (GdiObject* o : LiveObjects()) n += o->stock ? 0 : 1;
  return n;
}

// Works from the height alone; the face and weight play no part. Anything that is not a live font
// is measured as the system font.
FontMetrics MetricsOfFont(HFONT font) {
  GdiObject* o = ObjectOf(AsGdiObject(font));
  if (!o || o->kind != Kind::kFont) o = ObjectOf(Stock(SYSTEM_FONT));
  LONG h = o->font.lfHeight;
  // A negative height is the character height, a positive one the cell height, and 0 means 12. So
  // -12 and 15 both give 12, from which follow a cell of 12*5/4 = 15 and an average width of
  // 12*7/12 = 7.
  int charHeight = h < 0 ? -h : h > 0 ? win::RoundedMulDiv(h, 4, 5) : 12;
  charHeight = std::max(1, charHeight);
  return FontMetrics{win::RoundedMulDiv(charHeight, 5, 4), std::max(1, win::RoundedMulDiv(charHeight, 7, 12))};
}

// Adds up the widths of the characters: with an average of 7, "Hi" is 7+3 = 10 wide. Empty text
// still has the height of a cell.
SIZE MeasureText(HFONT font, std::u16string_view text) {
  FontMetrics m = MetricsOfFont(font);
  LONG width = 0;
  for (char16_t c : text) width += CharWidth(c, m.averageWidth);
  return SIZE{width, m.cellHeight};
}

// A point is 1/72 inch, so 9 points at 96 DPI are 9*96/72 = 12 pixels, returned as -12 because the
// minus sign marks a character height.
LONG PointSizeToHeight(int points) { return -win::RoundedMulDiv(points, g_dpi.load(), 72); }

bool GetFontInfo(HFONT font, LOGFONTW* out) {
  GdiObject* o = ObjectOf(AsGdiObject(font));
  if (!o || o->kind != Kind::kFont) return false;
  if (out) *out = o->font;
  return true;
}

bool GetBrushColour(HBRUSH brush, COLORREF* out) {
  GdiObject* o = ObjectOf(AsGdiObject(brush));
  // A null brush paints nothing, so it has no colour to give.
  if (!o || o->kind != Kind::kBrush || o->nullObject) return false;
  if (out) *out = o->colour;
  return true;
}

bool GetBitmapSize(HBITMAP bitmap, SIZE* out) {
  GdiObject* o = ObjectOf(AsGdiObject(bitmap));
  if (!o || o->kind != Kind::kBitmap) return false;
  if (out) *out = o->size;
  return true;
}

// Hands over the lines and leaves the log empty, so each call returns only what was drawn since
// the last one.
std::vector<std::string> TakeDrawingLog() { return std::exchange(Log(), {}); }

}  // namespace nf
