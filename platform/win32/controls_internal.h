// Internal: what the controls tell the user-input helpers and the snapshot beyond their messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/commctrl.h"

namespace nf::win {

struct HeaderItem {
  std::u16string text;
  int width = 0;
  int format = HDF_LEFT | HDF_STRING;
  LPARAM data = 0;
};
const std::vector<HeaderItem>* HeaderItems(HWND header);

int ListViewRowByText(HWND list, std::u16string_view text);
int ListViewColumnByText(HWND list, std::u16string_view text);
std::string ListViewStyleFlags(HWND list);

int ListBoxItemAt(HWND listBox, POINT client);
int ListBoxItemByText(HWND listBox, std::u16string_view text);

bool ButtonIsChecked(HWND button);

// The first visible tree item with this text in display order, or null.
HTREEITEM TreeItemByText(HWND tree, std::u16string_view text);
// The item's row rectangle in the tree's client coordinates; false when it is not visible.
bool TreeItemRow(HWND tree, HTREEITEM item, RECT* row);

}  // namespace nf::win

namespace nf::win {
void TreeSelectByMouse(HWND tree, HTREEITEM item);
}  // namespace nf::win
