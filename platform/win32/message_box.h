// Message boxes: a modal window of kind "MessageBox" with a static text (id 0xFFFF) and the buttons of
// its style, run like any dialog, so the UI driver answers it by clicking a button.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/win32/dialog.h"  // the button ids (IDOK, IDYES...)

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;

// Closed without an answer, it gives IDCANCEL when it has a Cancel button, IDNO for Yes/No, else IDOK.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace nf {
constexpr int kMessageBoxTextId = 0xFFFF;
}  // namespace nf
