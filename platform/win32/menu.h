// Menus: made from menu templates (the data of an RT_MENU resource) or built item by item; tracked
// headlessly, with the UI driver choosing the command.
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/wintypes.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

namespace nf {

// One item of a menu template: a command (id, text), a separator (MF_SEPARATOR) or a pop-up (items).
struct MenuItemTemplate {
  UINT id = 0;
  const char16_t* text = nullptr;
  UINT flags = 0;
  const MenuItemTemplate* items = nullptr;
  size_t itemCount = 0;
};
struct MenuTemplate {
  const MenuItemTemplate* items = nullptr;
  size_t itemCount = 0;
};

// Helpers that keep templates short as C++ data:
//   const nf::MenuItemTemplate kPopup[] = {{32774, u"Open"}, {32773, u"Remove from list"}};
//   const nf::MenuItemTemplate kBar[] = {nf::MenuPopup(u"Popup", kPopup)};
//   const nf::MenuTemplate kMenu = nf::MakeMenuTemplate(kBar);
template <size_t N>
constexpr MenuItemTemplate MenuPopup(const char16_t* text, const MenuItemTemplate (&items)[N]) {
  return MenuItemTemplate{0, text, MF_POPUP, items, N};
}
constexpr MenuItemTemplate MenuSeparator() { return MenuItemTemplate{0, nullptr, MF_SEPARATOR, nullptr, 0}; }
template <size_t N>
constexpr MenuTemplate MakeMenuTemplate(const MenuItemTemplate (&items)[N]) {
  return MenuTemplate{items, N};
}

// Menus not destroyed yet (a pop-up that belongs to a menu goes with it).
int LiveMenuCount();
// A text picture of a menu: one line per item with its id, text, flags and last owner-draw state.
std::string SnapshotMenu(HMENU menu);

}  // namespace nf

HMENU CreateMenu();
HMENU CreatePopupMenu();
// From an RT_MENU resource of the module; the template is an nf::MenuTemplate.
HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);
HMENU LoadMenuIndirectW(const nf::MenuTemplate* menuTemplate);
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
// The text stays with an item made owner-drawn, so an owner can still read it for drawing.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int bufferMax, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
// With MF_OWNERDRAW, text is the item data handed to WM_MEASUREITEM and WM_DRAWITEM.
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Measures and draws owner-drawn items through the owner (WM_MEASUREITEM, WM_DRAWITEM), then asks the
// UI driver for the command. With TPM_RETURNCMD the command is returned (0 when dismissed); otherwise
// it is posted to the owner as WM_COMMAND and the result is TRUE when one was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void* params);
