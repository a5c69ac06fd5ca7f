// A person's input, addressed as a person sees the window: by control id and item text, never by
// coordinates. Each helper turns the input into the messages the platform would produce (cursor
// position, focus, WM_NOTIFY, WM_COMMAND, posted keys that go through pre-translation) and returns
// false when the person could not do it (control missing, hidden or disabled, no such item).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace nf::input {

// Clicks a push button, check box or radio button: BN_CLICKED reaches the parent.
bool ClickButton(HWND dialog, int buttonId);
// A list view row by the text of its first column, or by index (-1: the empty area below the rows).
// The row is selected and focused (with control held, toggled), then NM_CLICK (and for a double click
// NM_DBLCLK) goes to the parent with the row and the cursor point.
bool ClickListRow(HWND dialog, int listId, std::u16string_view rowText, bool doubleClick = false, bool control = false);
bool ClickListRowAt(HWND dialog, int listId, int row, bool doubleClick = false, bool control = false);
// Selects exactly these rows (control-clicks after a plain click on the first).
bool SelectListRows(HWND dialog, int listId, const std::vector<std::u16string>& rowTexts);
// A header column by its text: HDN_ITEMCLICKW with iButton 0 through the list to the dialog.
bool ClickListHeader(HWND dialog, int listId, std::u16string_view columnText);
// A tree item by its text (the first visible one in display order): the cursor moves over it, NM_CLICK
// goes to the parent, and unless the parent answered non-zero the item becomes the selection.
bool ClickTreeItem(HWND dialog, int treeId, std::u16string_view itemText, bool doubleClick = false);
// Opens or closes a tree item as its button does.
bool ExpandTreeItem(HWND dialog, int treeId, std::u16string_view itemText, bool expand = true);
// The control gets the focus and the key is posted (WM_KEYDOWN, WM_KEYUP), so it goes through the
// modal loop's pre-translation like real keyboard input.
bool PressKey(HWND dialog, int controlId, UINT virtualKey);
// Chooses a combo entry by its text: the selection changes, then CBN_SELCHANGE reaches the parent.
bool ChooseComboEntry(HWND dialog, int comboId, std::u16string_view entryText);
// Replaces the text of an edit control as typing does (EN_CHANGE to the parent); the edit gets the focus.
bool TypeText(HWND dialog, int editId, std::u16string_view text);
// Gives the focus to a control as a click into it would.
bool FocusControl(HWND dialog, int controlId);
// Right-clicks the list box item with this text: WM_CONTEXTMENU (list window, screen point over the item).
bool RightClickListBoxItem(HWND dialog, int listBoxId, std::u16string_view itemText);
// Right-click at a screen point of a window: WM_CONTEXTMENU.
bool RightClick(HWND window, POINT screenPoint);
// The close box: WM_SYSCOMMAND SC_CLOSE, which becomes WM_CLOSE.
bool CloseWindow(HWND window);

// The menu command whose text is this (in the menu or its pop-ups), 0 when none.
UINT FindMenuCommand(HMENU menu, std::u16string_view text);

}  // namespace nf::input
