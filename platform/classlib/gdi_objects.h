// GDI objects and device contexts of the class library over the window system's GDI.
#pragma once

#include <string>

#include "platform/classlib/geometry.h"
#include "platform/win32/gdi.h"

using LOGFONT = LOGFONTW;
using TEXTMETRIC = TEXTMETRICW;

// The header uses CWnd only through pointers, so a declaration is enough and wnd.h is not pulled
// in.
class CWnd;

// Owner of one GDI handle, or a borrower when m_temporary is set. An owner is filled once through
// Attach and must be emptied before it can take another handle.
class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  // A copy would hold the same handle, and both destructors would delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Null while the object is empty. Code that writes it directly bypasses the ownership check in
  // Attach.
  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ object);
  // Gives the handle up to the caller, who then has to delete it.
  HGDIOBJ Detach();
  BOOL DeleteObject();

 protected:
  // True for wrappers of foreign handles; the destructor then skips deletion.
  bool m_temporary = false;
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONT* font);
  // A font of tenths of a point at the screen DPI.
  BOOL CreatePointFont(int pointTenths, LPCWSTR faceName, class CDC* dc = nullptr);
  // Returns what GetObjectW returns, which is 0 on failure.
  int GetLogFont(LOGFONT* out) const;
  // Lets the object be passed where a raw handle is expected. Ownership does not move, so the
  // handle is good only while this object holds it.
  operator HFONT() const { return reinterpret_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT font);
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // A constructor cannot return the result, so a failed creation shows only as a null handle.
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour);
  operator HBRUSH() const { return reinterpret_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH brush);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // As with brushes, check GetSafeHandle to learn whether the pen was created.
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour);
  operator HPEN() const { return reinterpret_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN pen);
};

class CBitmap : public CGdiObject {
 public:
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
  operator HBITMAP() const { return reinterpret_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP bitmap);
};

// Holds a device context under the same ownership rules as CGdiObject. Deletion goes through
// DeleteDC, so it has its own handle and flag instead of sharing that base.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // Null until a DC is attached; the drawing methods pass it on unchecked.
  HDC m_hDC = nullptr;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC dc);
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
  COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  // The returned number identifies the saved state and is what RestoreDC takes.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  CFont* SelectObject(CFont* font);
  CBrush* SelectObject(CBrush* brush);
  CPen* SelectObject(CPen* pen);
  CBitmap* SelectObject(CBitmap* bitmap);
  // Works on raw handles and returns the previous one directly, without making a cached wrapper.
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  BOOL Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
  BOOL Rectangle(LPCRECT rect) { return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
  // The brush is converted explicitly because the two branches need one type; a null brush becomes
  // a null handle.
  void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void FillSolidRect(LPCRECT rect, COLORREF colour);
  BOOL TextOut(int x, int y, LPCWSTR text, int length) { return ::TextOutW(m_hDC, x, y, text, length); }
  BOOL TextOut(int x, int y, const std::u16string& text) {
    // The length is in UTF-16 units, so a character outside the basic plane counts as two.
    return ::TextOutW(m_hDC, x, y, text.c_str(), static_cast<int>(text.size()));
  }
  int DrawText(LPCWSTR text, int length, LPRECT rect, UINT format) { return ::DrawTextW(m_hDC, text, length, rect, format); }
  CSize GetTextExtent(LPCWSTR text, int length) const;
  CSize GetTextExtent(const std::u16string& text) const { return GetTextExtent(text.c_str(), static_cast<int>(text.size())); }
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }

 protected:
  // Set for wrappers from FromHandle, whose DC belongs to someone else.
  bool m_temporary = false;
};

// A DC of a window's client area (or the screen for none), released with the object.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;

 private:
  // Needed again by the destructor, since a DC is released together with its window.
  HWND m_window;
};

// Covers the whole window, including frame and caption, and releases the DC with the object.
class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* window);
  ~CWindowDC() override;

 private:
  HWND m_window;
};

// Brackets one WM_PAINT: the constructor begins painting and the destructor ends it. Create it as
// a local in the paint handler so that the two calls stay paired.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  // Filled by BeginPaint; its rcPaint tells a handler which area needs drawing.
  PAINTSTRUCT m_ps{};

 private:
  HWND m_window;
};
