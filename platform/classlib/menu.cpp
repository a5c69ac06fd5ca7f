/*
 * Wraps menu handles that are either owned or borrowed. Loaded and newly created menus enter
 * through Attach and are destroyed with the object, while FromHandle returns cached wrappers whose
 * m_borrowed flag prevents that.
 */
#include "platform/classlib/menu.h"

#include <map>
#include <memory>

#include "platform/classlib/afxwin.h"

CMenu::~CMenu() {
  if (!m_borrowed) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
  // Never destroyed, so the pointers handed out stay valid until the process ends.
  static auto& map = *new std::map<HMENU, std::unique_ptr<CMenu>>;
  if (!menu) return nullptr;
  auto& slot = map[menu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = menu;
    slot->m_borrowed = true;
  }
  return slot.get();
}

BOOL CMenu::LoadMenu(UINT id) { return Attach(::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id))); }

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::Attach(HMENU menu) {
  // Refusing null makes a failed load or creation return FALSE.
  if (m_hMenu || !menu) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detach empties the object first, so the destructor does not destroy the menu again.
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, std::u16string& text, UINT flags) const {
  // The first call only measures. For a length of 4 the buffer gets 5 units, leaving room for the
  // terminator, and the final resize trims the text to what was copied.
  const int length = ::GetMenuStringW(m_hMenu, item, nullptr, 0, flags);
  text.assign(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(::GetMenuStringW(m_hMenu, item, text.data(), length + 1, flags)));
  return static_cast<int>(text.size());
}
