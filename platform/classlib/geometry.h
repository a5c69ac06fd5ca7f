// Points, sizes and rectangles with the class library's helpers.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win32/window.h"

using LPPOINT = POINT*;
using LPCRECT = const RECT*;
using LPRECT = RECT*;

// Adds no data to POINT, so its address can go wherever a POINT pointer is expected. CSize and
// CRect are built the same way.
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT: converts as the platform's does
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
  CSize(SIZE s) : SIZE(s) {}  // NOLINT
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

// The right and bottom edges lie just outside the rectangle, so left 10 and right 30 give a width
// of 20.
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division drops the half: edges 10 and 25 give 17.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
  void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  // Shrinks by inflating with negated amounts. Each side moves, so the width falls by twice dx.
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  // The bottom must be set first, while Height still sees the old top. Moving 10..30 to 50 gives
  // bottom 70, then top 50; in the other order the height would come out as -20.
  void MoveToY(int y) {
    bottom = y + Height();
    top = y;
  }
  // The right edge goes first for the same reason.
  void MoveToX(int x) {
    right = x + Width();
    left = x;
  }
  // Lets a CRect be passed to calls taking a RECT pointer without writing the address operator.
  operator LPRECT() { return this; }
  operator const RECT*() const { return this; }
  bool operator==(const CRect& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
};
