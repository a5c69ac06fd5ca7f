// Menus and headless menu tracking: owner-drawn items are measured and drawn through the owner, then
// the UI driver chooses the command.
#include <set>
#include <vector>

#include "platform/kernel/resources.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"
#include "platform/win32/menu.h"
#include "platform/win32/ui_driver.h"
#include "platform/win32/window_tree.h"

namespace {
// Implements menus as heap objects whose address is the HMENU, with a set of live menus that
// handles are checked against. Items are appended one by one, also when a template is loaded, and
// a pop-up item holds the handle of its child menu. Locate is the shared lookup behind the
// queries, edits and tracking. TrackPopupMenu lets the owner prepare, measure and draw the items,
// then takes a command from the UI driver and returns or posts it. What was drawn is remembered in
// the items for SnapshotMenu.
struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  std::u16string text;
  // When set, the item opens this menu and its id stays 0, so lookups by command descend into it
  // instead of matching it.
  HMENU popup = nullptr;
  // Filled only for owner-drawn items, from the text argument, and handed to the owner when
  // measuring and drawing.
  ULONG_PTR data = 0;
  // The owner's answer from the latest tracking; drawing takes its width from here.
  SIZE measured{0, 0};
  bool drawn = false;
  UINT drawnState = 0;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

std::set<Menu*>& Live() {
  // Allocated once and never deleted, so the set still exists while other static objects are being
  // destroyed at exit.
  static auto& live = *new std::set<Menu*>;
  return live;
}

// The handle is only compared as an address and not dereferenced, so null, destroyed or foreign
// handles give null while they are not in the set.
Menu* Of(HMENU menu) {
  auto* m = reinterpret_cast<Menu*>(menu);
  return Live().count(m) ? m : nullptr;
}

HMENU Make(bool popup) {
  auto* m = new Menu{popup, {}};
  Live().insert(m);
  return reinterpret_cast<HMENU>(m);
}

// The item by position, or by command anywhere in the menu and its pop-ups.
MenuItem* Locate(HMENU menu, UINT position, UINT flags, Menu** owner = nullptr) {
  Menu* m = Of(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (position >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    return &m->items[position];
  }
  // Depth first, in item order, and the first match wins. Separators are passed over, so their id
  // of 0 does not answer to command 0. The owner result names the menu that really holds the item,
  // which callers need to turn the pointer into an index. The pointer lasts only until that menu's
  // items change.
  for (auto& item : m->items) {
    if (!item.popup && !(item.flags & MF_SEPARATOR) && item.id == position) {
      if (owner) *owner = m;
      return &item;
    }
    if (item.popup) {
      if (MenuItem* found = Locate(item.popup, position, flags, owner)) return found;
    }
  }
  return nullptr;
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  MenuItem item;
  // MF_BYPOSITION says how to find an existing item and is no property of the new one, so it is
  // not stored.
  item.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) {
    item.popup = reinterpret_cast<HMENU>(idOrPopup);
  } else {
    item.id = static_cast<UINT>(idOrPopup);
  }
  if (flags & MF_OWNERDRAW) {
    // For an owner-drawn item the text argument is an opaque value and must not be read as a
    // string.
    item.data = reinterpret_cast<ULONG_PTR>(text);
  } else if (!(flags & MF_SEPARATOR)) {
    item.text = nf::win::TextOf(text);
  }
  return item;
}

void Build(HMENU menu, const nf::MenuItemTemplate* items, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const nf::MenuItemTemplate& t = items[i];
    if (t.flags & MF_POPUP) {
      // The child is built completely before its handle is appended. The handle takes the place of
      // the id, which MakeItem recognizes by MF_POPUP.
      HMENU popup = Make(true);
      Build(popup, t.items, t.itemCount);
      AppendMenuW(menu, t.flags, reinterpret_cast<UINT_PTR>(popup), t.text);
    } else {
      AppendMenuW(menu, t.flags, t.id, t.text);
    }
  }
}

void Draw(HWND owner, HMENU menu, MenuItem& item, RECT rect, UINT state) {
  HDC dc = GetDC(nullptr);
  // For menus the window field of the structure carries the menu handle. The device context comes
  // from the screen.
  DRAWITEMSTRUCT dis{ODT_MENU, 0, item.id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(menu), dc, rect, item.data};
  SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  ReleaseDC(nullptr, dc);
  item.drawn = true;
  item.drawnState = state;
}
}  // namespace

HMENU CreateMenu() { return Make(false); }
HMENU CreatePopupMenu() { return Make(true); }

HMENU LoadMenuIndirectW(const nf::MenuTemplate* menuTemplate) {
  if (!menuTemplate) return nullptr;
  HMENU menu = Make(false);
  Build(menu, menuTemplate->items, menuTemplate->itemCount);
  return menu;
}

HMENU LoadMenuW(HINSTANCE module, LPCWSTR name) {
  // Only integer resource ids are supported; a string name gives null.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  return LoadMenuIndirectW(static_cast<const nf::MenuTemplate*>(nf::FindModuleResource(module, RT_MENU, id)));
}

BOOL DestroyMenu(HMENU menu) {
  Menu* m = Of(menu);
  if (!m) return FALSE;
  for (auto& item : m->items) {
    // Pop-ups go down with their parent. One already destroyed separately is no longer in the set,
    // so the nested call just returns FALSE.
    if (item.popup) DestroyMenu(item.popup);
  }
  Live().erase(m);
  delete m;
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return Of(menu) ? TRUE : FALSE; }

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = Of(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[static_cast<size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = Of(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = Of(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const MenuItem& item = m->items[static_cast<size_t>(position)];
  // A pop-up has no command id and reports the same -1 as a bad position.
  return item.popup ? static_cast<UINT>(-1) : item.id;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int bufferMax, UINT flags) {
  MenuItem* found = Locate(menu, item, flags);
  if (!found) return 0;
  // Without a usable buffer this is a length query, not counting a terminator.
  if (!buffer || bufferMax <= 0) return static_cast<int>(found->text.size());
  return nf::win::CopyText(found->text, buffer, bufferMax);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* found = Locate(menu, item, flags);
  return found ? found->flags : static_cast<UINT>(-1);
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  Menu* m = Of(menu);
  if (!m) return FALSE;
  m->items.push_back(MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  Menu* owner = nullptr;
  MenuItem* at = Locate(menu, position, flags, &owner);
  // If nothing is found, the item goes to the end of the given menu: position 3 in a menu of three
  // items appends.
  if (!at) return AppendMenuW(menu, flags, idOrPopup, text);
  // By command, the target may sit in a nested pop-up; the new item is then placed before it in
  // that pop-up, not in the menu passed in.
  owner->items.insert(owner->items.begin() + (at - owner->items.data()), MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  MenuItem* found = Locate(menu, position, flags);
  if (!found) return FALSE;
  // The item is rebuilt from scratch, so check or gray flags that are not passed again are
  // dropped, and the measured size and drawing record are reset.
  MenuItem item = MakeItem(flags, idOrPopup, text);
  if ((flags & MF_OWNERDRAW) && !found->popup) item.text = found->text;  // kept for the owner's drawing
  if (!(flags & MF_POPUP) && found->popup && found->popup != item.popup) DestroyMenu(found->popup);
  *found = item;
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  Menu* owner = nullptr;
  MenuItem* found = Locate(menu, position, flags, &owner);
  if (!found) return FALSE;
  // Deleting a pop-up item also destroys its menu, in contrast to RemoveMenu.
  if (found->popup) DestroyMenu(found->popup);
  owner->items.erase(owner->items.begin() + (found - owner->items.data()));
  return TRUE;
}

// Detaches the item but leaves its pop-up alive, so the caller has to attach that menu elsewhere
// or destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  Menu* owner = nullptr;
  MenuItem* found = Locate(menu, position, flags, &owner);
  if (!found) return FALSE;
  owner->items.erase(owner->items.begin() + (found - owner->items.data()));
  return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  // One argument carries both the lookup mode and the new state, as in MF_BYPOSITION | MF_GRAYED.
  MenuItem* found = Locate(menu, item, enable);
  if (!found) return static_cast<BOOL>(-1);
  const UINT old = found->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, and other flags stay: 0x0101 with MF_ENABLED, which is 0,
  // becomes 0x0100.
  found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  MenuItem* found = Locate(menu, item, check);
  if (!found) return static_cast<DWORD>(-1);
  const DWORD old = found->flags & MF_CHECKED;
  // Replaces just the check bit; the previous one is returned, so 0 means unchecked and -1 means
  // not found.
  found->flags = (found->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  Menu* m = Of(menu);
  if (!m || !IsWindow(owner)) return FALSE;
  if (!(flags & TPM_NONOTIFY)) SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  // The owner may change or destroy the menu while handling WM_INITMENUPOPUP, so the handle is
  // looked up again before layout.
  if (!(m = Of(menu))) return FALSE;
  // Lay the items out top to bottom, measuring the owner-drawn ones through the owner.
  std::vector<RECT> rects;
  int top = y;
  for (auto& item : m->items) {
    int height = GetSystemMetrics(SM_CYMENU), width = 0;
    if (item.flags & MF_OWNERDRAW) {
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.id, 0, 0, item.data};
      SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      item.measured = SIZE{static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
      height = static_cast<int>(mis.itemHeight);
      width = static_cast<int>(mis.itemWidth);
    } else if (item.flags & MF_SEPARATOR) {
      height = 8;
    }
    // One rectangle per item, at the same index. From y 100, heights of 20, 8 and 30 give tops of
    // 100, 120 and 128.
    rects.push_back(RECT{x, top, x + width, top + height});
    top += height;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& item = m->items[i];
    if (item.flags & MF_OWNERDRAW) {
      RECT r = rects[i];
      // At least one pixel wide, even if the owner measured a width of 0.
      r.right = r.left + std::max<LONG>(item.measured.cx, 1);
      Draw(owner, menu, item, r, (item.flags & MF_GRAYED) ? ODS_GRAYED : 0U);
      if (!Of(menu)) return FALSE;
    }
  }
  UINT command = 0;
  nf::UiWait wait;
  wait.kind = nf::UiWaitKind::kMenu;
  wait.window = owner;
  wait.menu = menu;
  wait.point = POINT{x, y};
  wait.depth = nf::win::ModalDepth();
  if (nf::UiDriverHook* driver = nf::GetUiDriver()) {
    command = driver->ChooseMenuCommand(wait);
  } else {
    // With no driver to choose, the menu is recorded as dismissed and the command stays 0.
    nf::win::RecordUnattended(nf::UnattendedClose{nf::UiWaitKind::kMenu, 0, u"Menu", u"", "dismissed"});
  }
  if (command && Of(menu)) {
    MenuItem* chosen = Locate(menu, command, MF_BYCOMMAND);
    // An unknown, grayed or disabled choice is turned into 0, the same result as a dismissal.
    if (!chosen || (chosen->flags & (MF_GRAYED | MF_DISABLED))) {
      command = 0;
    } else if (chosen->flags & MF_OWNERDRAW) {
      // The item under the pointer is drawn highlighted before the click takes it.
      Menu* owning = nullptr;
      Locate(menu, command, MF_BYCOMMAND, &owning);
      const size_t index = static_cast<size_t>(chosen - owning->items.data());
      // Only items of the tracked menu itself were laid out. One from a nested pop-up falls back
      // to an empty rectangle at the tracking point.
      RECT r = owning == Of(menu) && index < rects.size() ? rects[index] : RECT{x, y, x, y};
      r.right = r.left + std::max<LONG>(chosen->measured.cx, 1);
      Draw(owner, menu, *chosen, r, ODS_SELECTED);
    }
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  // Posted, not sent, so the owner handles the command from its message queue. The zero high word
  // marks it as coming from a menu.
  if (command) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
  return command ? TRUE : FALSE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void*) {
  return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

namespace nf {
// Pop-ups count as menus of their own: a bar with two pop-ups adds 3.
int LiveMenuCount() { return static_cast<int>(Live().size()); }

std::string SnapshotMenu(HMENU menu) {
  Menu* m = Of(menu);
  if (!m) return "";
  std::string out;
  for (auto& item : m->items) {
    if (item.flags & MF_SEPARATOR) {
      out += "separator\n";
      continue;
    }
    if (item.popup) {
      out += "popup " + win::Quote(item.text) + "\n";
      std::string inner = SnapshotMenu(item.popup);
      // Indents each line of the nested picture by two spaces, so deeper levels add up. The text
      // ends in a newline whenever it is not empty, so find succeeds for the last line too.
      for (size_t start = 0; start < inner.size();) {
        size_t end = inner.find('\n', start);
        out += "  " + inner.substr(start, end - start + 1);
        start = end + 1;
      }
      continue;
    }
    out += "item " + std::to_string(item.id) + " " + win::Quote(item.text);
    if (item.flags & MF_OWNERDRAW) out += " ownerdraw";
    if (item.flags & MF_GRAYED) out += " grayed";
    // Shows the latest drawing only: a chosen owner-drawn item reads as selected because its
    // highlighted drawing came after the plain one.
    if (item.drawn) out += (item.drawnState & ODS_SELECTED) ? " drawn=selected" : " drawn";
    out += "\n";
  }
  return out;
}
}  // namespace nf
