// CMenu: menus loaded from the module's resources, owned (destroyed with the object) or borrowed.
#pragma once

#include <string>

#include "platform/classlib/wnd.h"
#include "platform/win32/menu.h"

// Holds one menu handle. A menu given to a window with SetMenu belongs to that window, so Detach
// it here to avoid destroying it twice.
class CMenu {
 public:
  CMenu() = default;
  virtual ~CMenu();
  // Two copies would both destroy the same menu.
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // Null while empty; LoadMenu, CreatePopupMenu and Attach fail if it is already set.
  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // A borrowed wrapper: it never destroys the menu.
  static CMenu* FromHandle(HMENU menu);

  BOOL LoadMenu(UINT id);
  BOOL CreatePopupMenu();
  BOOL Attach(HMENU menu);
  HMENU Detach();
  BOOL DestroyMenu();

  // The result is borrowed because a submenu is destroyed along with its parent. A null handle
  // gives a null pointer.
  CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  // Copies into the caller's buffer, whose size bufferMax includes the terminator; the string
  // overload sizes its own.
  int GetMenuString(UINT item, LPWSTR buffer, int bufferMax, UINT flags) const {
    return ::GetMenuStringW(m_hMenu, item, buffer, bufferMax, flags);
  }
  int GetMenuString(UINT item, std::u16string& text, UINT flags) const;
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR text = nullptr) { return ::AppendMenuW(m_hMenu, flags, id, text); }
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCWSTR text = nullptr) {
    return ::ModifyMenuW(m_hMenu, position, flags, id, text);
  }
  BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
  // Returns the previous state. A result of -1 comes out of the cast as 0xFFFFFFFF, so compare
  // against that and not for a negative value.
  UINT EnableMenuItem(UINT item, UINT enable) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable)); }
  // The 0 is the reserved argument of the system call. The owner is the window that receives the
  // menu's messages.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
  }

 private:
  // Set only by FromHandle; tells the destructor to leave the menu alone.
  bool m_borrowed = false;
};
