// Basic Windows types as the module's code spells them. Wide text is UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using BOOL = int32_t;
using BOOLEAN = uint8_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = int32_t;
using LPVOID = void*;
using LPCVOID = const void*;
using HANDLE = void*;
using SIZE_T = size_t;
using COLORREF = DWORD;
using LCID = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Window-system handles are distinct opaque pointer types so they cannot be mixed up.
#define NF_DECLARE_HANDLE(name) struct name##__ { int unused; }; using name = name##__*
NF_DECLARE_HANDLE(HWND);
NF_DECLARE_HANDLE(HINSTANCE);
NF_DECLARE_HANDLE(HMENU);
NF_DECLARE_HANDLE(HDC);
NF_DECLARE_HANDLE(HICON);
NF_DECLARE_HANDLE(HCURSOR);
NF_DECLARE_HANDLE(HFONT);
NF_DECLARE_HANDLE(HBRUSH);
NF_DECLARE_HANDLE(HPEN);
NF_DECLARE_HANDLE(HBITMAP);
NF_DECLARE_HANDLE(HGDIOBJ);
using HMODULE = HINSTANCE;

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

// A queued or dispatched window message.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

// Length of a zero-terminated wide text.
inline size_t NfWideLength(const WCHAR* text) {
  size_t n = 0;
  if (text) {
    while (text[n]) ++n;
  }
  return n;
}
