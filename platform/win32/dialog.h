// Dialogs: templates written as C++ data, dialog units, the dialog manager and the modal loop.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/base/wintypes.h"
#include "platform/win32/window.h"

constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;

// The class name of dialog windows.
inline constexpr const char16_t* kDialogClass = u"#32770";

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

namespace nf {

// One control of a dialog template. Positions are dialog units; WS_CHILD is implied. Class names are
// the platform's ("Button", "Static", "Edit", "ComboBox", "ListBox", "SysListView32", "SysTreeView32").
struct DialogItemTemplate {
  WORD id = 0;
  const char16_t* className = nullptr;
  const char16_t* text = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
};

// A dialog template as the module's resource table holds it (the data of an RT_DIALOG resource), e.g.
//   const nf::DialogItemTemplate kItems[] = {{.id = IDOK, .className = u"Button", .text = u"OK",
//                                             .style = WS_VISIBLE | BS_DEFPUSHBUTTON, .x = 5, .y = 5, .cx = 50, .cy = 14}};
//   const nf::DialogTemplate kDialog = {.style = WS_POPUP | WS_CAPTION | DS_SETFONT, .cx = 100, .cy = 40,
//                                       .caption = u"Title", .pointSize = 9, .faceName = u"Segoe UI",
//                                       .items = kItems, .itemCount = std::size(kItems)};
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  const char16_t* caption = nullptr;
  WORD pointSize = 8;  // with DS_SETFONT; otherwise the system's dialog font
  WORD weight = 400;
  BYTE italic = 0;
  const char16_t* faceName = nullptr;
  const DialogItemTemplate* items = nullptr;
  size_t itemCount = 0;
  bool extended = true;
};

// Called by a modal loop with each message before it is dispatched; true when it was consumed.
using MessagePreTranslator = std::function<bool(MSG*)>;

// Runs the modal loop of a dialog until EndDialog is called for it or it is destroyed, and returns the
// EndDialog result (-1 when it never ended). The loop never blocks: with an empty queue it paints and
// asks the installed UI driver for the next action; when the driver has none, the dialog is closed as a
// cancel (WM_CLOSE, then IDCANCEL, then EndDialog(IDCANCEL)) and the close is recorded.
INT_PTR RunModalLoop(HWND dialog, const MessagePreTranslator& preTranslate);

// The template id a dialog was made from (0 when it was made from a template object directly).
int DialogTemplateId(HWND dialog);
// Whether EndDialog ran for the dialog, and its result.
bool DialogHasEnded(HWND dialog, INT_PTR* result = nullptr);
// The dialog's base units in pixels (average character width and height of its font).
SIZE DialogBaseUnits(HWND dialog);

}  // namespace nf

// The dialog manager. A template name is MAKEINTRESOURCEW(id) of an RT_DIALOG resource of the module.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamW(HINSTANCE instance, const nf::DialogTemplate* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const nf::DialogTemplate* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int bufferMax);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MapDialogRect(HWND dialog, RECT* rect);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Base units of the system's dialog font at the screen DPI: low word width, high word height.
LONG GetDialogBaseUnits();

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_BUTTON = 0x2000;
