// A person's input turned into the messages the platform would send and post.
#include "platform/win32/user_input.h"

#include "platform/win32/commctrl.h"
#include "platform/win32/controls.h"
#include "platform/win32/controls_internal.h"
#include "platform/win32/menu.h"
#include "platform/win32/window_tree.h"

namespace nf::input {
namespace {

// The control a person can reach: it exists, shows and takes input.
HWND Reachable(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // Null here makes the calling helper return false before it moves the cursor, shifts the focus
  // or sends input.
  if (!control || !IsWindowVisible(control) || !IsWindowEnabled(control)) return nullptr;
  return control;
}

// ClientToScreen converts in place, so the conversion works on a copy and the caller gets its
// client point back unchanged.
POINT MoveCursorTo(HWND window, POINT client) {
  POINT screen = client;
  ClientToScreen(window, &screen);
  SetCursorPos(screen.x, screen.y);
  return client;
}

POINT CentreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

constexpr UINT kControlKeyFlag = 0x0001;  // LVKF_CONTROL

// The parent's handler runs inside NotifyParent and may destroy the dialog, so the result tells
// whether the list still exists and can be used for a further notification.
bool NotifyRow(HWND list, int row, POINT point, UINT code, bool control) {
  NMITEMACTIVATE activate{};
  activate.iItem = row;
  activate.ptAction = point;
  activate.uKeyFlags = control ? kControlKeyFlag : 0;
  win::NotifyParent(list, code, &activate.hdr);
  return IsWindow(list) != FALSE;
}

}  // namespace

bool ClickButton(HWND dialog, int buttonId) {
  HWND button = Reachable(dialog, buttonId);
  if (!button) return false;
  RECT r{};
  GetClientRect(button, &r);
  MoveCursorTo(button, CentreOf(r));
  SetFocus(button);
  // The click is sent, not posted: the parent's handler has finished when this returns and may
  // have closed the dialog, so the button is not touched afterwards.
  SendMessageW(button, BM_CLICK, 0, 0);
  return true;
}

bool ClickListRowAt(HWND dialog, int listId, int row, bool doubleClick, bool control) {
  HWND list = Reachable(dialog, listId);
  if (!list) return false;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  // With three rows, -1 to 2 pass and 3 fails; an empty list accepts only -1, the empty area.
  if (row < -1 || row >= count) return false;
  POINT point{4, 0};
  RECT r{};
  // A row from 40 to 57 gives y = 48. Row -1, or a row whose rectangle can't be had, takes the
  // point two pixels above the bottom of the client area instead.
  if (row >= 0 && SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r))) {
    point.y = (r.top + r.bottom) / 2;
  } else {
    GetClientRect(list, &r);
    point.y = r.bottom - 2;
  }
  MoveCursorTo(list, point);
  SetFocus(list);
  // A single-selection list can't toggle rows, so control then selects like a plain click, though
  // the notification still carries the key flag.
  const bool single = (GetWindowLongPtrW(list, GWL_STYLE) & LVS_SINGLESEL) != 0;
  LVITEMW item{};
  if (row >= 0 && control && !single) {
    const UINT selected = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED));
    // The mask names the bits to change and the state gives their new values: a selected row gets
    // only the focus bit and so loses its selection, an unselected one gets both. Other rows keep
    // theirs.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  } else {
    // Index -1 addresses all rows, and the zero state clears their selection. This must come
    // before the clicked row is selected; for a click on the empty area it is the whole effect.
    item.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    if (row >= 0) {
      item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
  }
  // The selection is already changed, so the parent's handler sees the new one. If that handler
  // destroys the list, the click still counts as done and the double click is dropped.
  if (!NotifyRow(list, row, point, NM_CLICK, control)) return true;
  if (doubleClick) NotifyRow(list, row, point, NM_DBLCLK, control);
  return true;
}

bool ClickListRow(HWND dialog, int listId, std::u16string_view rowText, bool doubleClick, bool control) {
  HWND list = GetDlgItem(dialog, listId);
  const int row = win::ListViewRowByText(list, rowText);
  // A text that isn't found must stop here, since a row of -1 would be taken as a click on the
  // empty area.
  return row >= 0 && ClickListRowAt(dialog, listId, row, doubleClick, control);
}

// The texts must be distinct, because a second control-click on a row takes it out of the
// selection again. A missing row stops the run with the earlier ones still selected; an empty list
// of texts changes nothing and succeeds.
bool SelectListRows(HWND dialog, int listId, const std::vector<std::u16string>& rowTexts) {
  for (size_t i = 0; i < rowTexts.size(); ++i) {
    if (!ClickListRow(dialog, listId, rowTexts[i], false, i > 0)) return false;
  }
  return true;
}

bool ClickListHeader(HWND dialog, int listId, std::u16string_view columnText) {
  HWND list = Reachable(dialog, listId);
  if (!list) return false;
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int column = win::ListViewColumnByText(list, columnText);
  RECT r{};
  if (!header || column < 0 || !SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r)))
    return false;
  MoveCursorTo(header, CentreOf(r));
  HDITEMW item{};
  NMHEADERW click{};
  click.iItem = column;
  click.iButton = 0;
  click.pitem = &item;
  win::NotifyParent(header, HDN_ITEMCLICKW, &click.hdr);
  return true;
}

bool ClickTreeItem(HWND dialog, int treeId, std::u16string_view itemText, bool doubleClick) {
  HWND tree = Reachable(dialog, treeId);
  HTREEITEM item = tree ? win::TreeItemByText(tree, itemText) : nullptr;
  if (!item) return false;
  // Scrolling moves the item, so its rectangle is read only afterwards.
  SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  RECT label{};
  if (!win::TreeItemRow(tree, item, &label)) return false;
  MoveCursorTo(tree, CentreOf(label));
  SetFocus(tree);
  if (win::NotifyParent(tree, NM_CLICK, nullptr) == 0 && IsWindow(tree)) win::TreeSelectByMouse(tree, item);
  // Either notification may close the dialog, hence a window check before and after. A non-zero
  // answer keeps the item from being toggled.
  if (doubleClick && IsWindow(tree) && win::NotifyParent(tree, NM_DBLCLK, nullptr) == 0 && IsWindow(tree)) {
    SendMessageW(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(item));
  }
  return true;
}

bool ExpandTreeItem(HWND dialog, int treeId, std::u16string_view itemText, bool expand) {
  HWND tree = Reachable(dialog, treeId);
  HTREEITEM item = tree ? win::TreeItemByText(tree, itemText) : nullptr;
  if (!item) return false;
  SendMessageW(tree, TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
  NMTREEVIEWW expanded{};
  expanded.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  expanded.itemNew.hItem = item;
  win::NotifyParent(tree, TVN_ITEMEXPANDEDW, &expanded.hdr);
  return true;
}

bool PressKey(HWND dialog, int controlId, UINT virtualKey) {
  // Id 0 addresses the dialog itself, without the check that it is visible and enabled.
  HWND control = controlId ? Reachable(dialog, controlId) : dialog;
  if (!control) return false;
  SetFocus(control);
  // Both messages are only queued: the key takes effect when the message loop next runs, not
  // before this returns.
  PostMessageW(control, WM_KEYDOWN, virtualKey, 1);
  PostMessageW(control, WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001));
  return true;
}

bool ChooseComboEntry(HWND dialog, int comboId, std::u16string_view entryText) {
  HWND combo = Reachable(dialog, comboId);
  if (!combo) return false;
  // The view need not end in a null character, which the message requires, so the text is copied.
  const std::u16string text(entryText);
  const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  if (index < 0) return false;
  SetFocus(combo);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Setting the selection by message does not notify the parent, so the notification is sent
  // separately, once the new entry is in place.
  win::CommandToParent(combo, CBN_SELCHANGE);
  return true;
}

bool TypeText(HWND dialog, int editId, std::u16string_view text) {
  HWND edit = Reachable(dialog, editId);
  if (!edit) return false;
  SetFocus(edit);
  const std::u16string value(text);
  SetWindowTextW(edit, value.c_str());
  SendMessageW(edit, EM_SETSEL, value.size(), static_cast<LPARAM>(value.size()));
  return true;
}

bool FocusControl(HWND dialog, int controlId) {
  HWND control = Reachable(dialog, controlId);
  if (!control) return false;
  SetFocus(control);
  return true;
}

bool RightClickListBoxItem(HWND dialog, int listBoxId, std::u16string_view itemText) {
  HWND list = Reachable(dialog, listBoxId);
  // A missing list and a missing item both give -1, so one test below covers them.
  const int index = list ? win::ListBoxItemByText(list, itemText) : -1;
  RECT r{};
  if (index < 0 || SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
    return false;
  POINT screen = CentreOf(r);
  ClientToScreen(list, &screen);
  return RightClick(list, screen);
}

bool RightClick(HWND window, POINT screenPoint) {
  if (!IsWindowVisible(window)) return false;
  SetCursorPos(screenPoint.x, screenPoint.y);
  // Each coordinate is cut to 16 bits, so -5 travels as 0xFFFB and the receiver must read it as
  // signed.
  SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
               MAKELPARAM(static_cast<WORD>(screenPoint.x), static_cast<WORD>(screenPoint.y)));
  return true;
}

bool CloseWindow(HWND window) {
  if (!IsWindow(window)) return false;
  // True means only that the request was queued; the window still exists at this point.
  return PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE;
}

UINT FindMenuCommand(HMENU menu, std::u16string_view text) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU popup = GetSubMenu(menu, i)) {
      // Pop-ups are searched depth first, and a 0 from one lets the search go on with the next
      // entry. The pop-up's own title is never compared, as it has no command to return.
      if (UINT found = FindMenuCommand(popup, text)) return found;
      continue;
    }
    WCHAR buffer[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), buffer, 256, MF_BYPOSITION);
    if (text == std::u16string_view(buffer)) return GetMenuItemID(menu, i);
  }
  return 0;
}

}  // namespace nf::input
