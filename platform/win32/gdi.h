// Device contexts and GDI objects of the headless window system. Nothing is rasterised: a DC keeps the
// state its user sets (objects, colours, saved states) and every drawing call is recorded in a log that
// tests read. Text is measured with a fixed, documented font metric (nf::MeasureText).
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_NULL = 5;

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNTEXT = 18;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr int LF_FACESIZE = 32;

constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_CALCRECT = 0x0400;

struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

// Device contexts. GetDC(null) and GetWindowDC(null) give a screen DC.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
int GetDeviceCaps(HDC dc, int index);
HWND WindowFromDC(HDC dc);

// Objects. SelectObject returns the object it replaced; stock objects are never deleted.
HFONT CreateFontIndirectW(const LOGFONTW* font);
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, void* out);
// Font, brush, pen and bitmap handles are GDI objects, as on the platform where they convert freely.
inline HGDIOBJ AsGdiObject(HFONT h) { return reinterpret_cast<HGDIOBJ>(h); }
inline HGDIOBJ AsGdiObject(HBRUSH h) { return reinterpret_cast<HGDIOBJ>(h); }
inline HGDIOBJ AsGdiObject(HPEN h) { return reinterpret_cast<HGDIOBJ>(h); }
inline HGDIOBJ AsGdiObject(HBITMAP h) { return reinterpret_cast<HGDIOBJ>(h); }
template <class H, class = decltype(AsGdiObject(H{}))>
inline HGDIOBJ SelectObject(HDC dc, H object) {
  return SelectObject(dc, AsGdiObject(object));
}
template <class H, class = decltype(AsGdiObject(H{}))>
inline BOOL DeleteObject(H object) {
  return DeleteObject(AsGdiObject(object));
}
template <class H, class = decltype(AsGdiObject(H{}))>
inline int GetObjectW(H object, int size, void* out) {
  return GetObjectW(AsGdiObject(object), size, out);
}
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
// Changes system colours (and their brushes) for the session.
BOOL SetSysColors(int count, const int* indices, const COLORREF* colours);

// DC state.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;

// Drawing (recorded).
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

namespace nf {
// The screen's DPI (96 unless set); the value both DPI queries report and what dialog units follow.
void SetScreenDpi(int dpi);
int GetScreenDpi();
// Device contexts handed out and not yet released.
int OpenDeviceContextCount();
// GDI objects made and not deleted (stock objects excluded).
int LiveGdiObjectCount();

// The font metric of the window system: a font whose characters are h pixels high (lfHeight -h, or 12
// for 0) has cells of round(h * 1.25) pixels and an average width of round(h * 7 / 12); each character
// is that wide, except "iIl.,;:'!| " which are half as wide (rounded down, at least 1).
struct FontMetrics {
  int cellHeight;
  int averageWidth;
};
FontMetrics MetricsOfFont(HFONT font);  // the system font for null
SIZE MeasureText(HFONT font, std::u16string_view text);
// Pixel height of a point size at the screen DPI, as a negative lfHeight.
LONG PointSizeToHeight(int points);

// Colour and face of a font (for snapshots and tests).
bool GetFontInfo(HFONT font, LOGFONTW* out);
bool GetBrushColour(HBRUSH brush, COLORREF* out);
bool GetBitmapSize(HBITMAP bitmap, SIZE* out);

// Every drawing call made since the last clear, one line each, e.g.
// "rect 0,0,151,25 pen=solid/1/FF8800 brush=FF8800" or "text 20,5 \"Open\" colour=000000 back=FFFFFF".
std::vector<std::string> TakeDrawingLog();
}  // namespace nf
