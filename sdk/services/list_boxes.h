// Family 168: the host's list-box wrappers (made by HostControlWrap, kind 10). The host draws the items
// (an image, the text's lines, a pin) and calls the owner's handlers when the user activates or pins one.
//
// Selectors follow the alphabetical order of the family: 0 AddImage, 1 AddItem, 2 BeginUpdate,
// 3 DeleteItem, 4 EndUpdate, 5 GetItemData, 6 GetWindow, 7 IsPinned, 8 Release, 9 SetActivateHandler,
// 10 SetAttr10, 11 SetItemData, 12 SetOwner, 13 SetPinHandler, 14 SetPinned.
#pragma once

#include "sdk/host_service.h"

// (item index, the owner set with HostListBoxSetOwner).
using HostListItemHandler = void (*)(int32_t index, void* owner);

// One of the host's images by name, at that size, for the list's items; its index.
NF_HOST_SERVICE(HostListBoxAddImage, 168, 0,
                int32_t(HostControl list, const char16_t* imageName, int32_t width, int32_t height));
// Lines separated by line feeds: the title, then what the host shows beneath it. The new item's index.
NF_HOST_SERVICE(HostListBoxAddItem, 168, 1, int32_t(HostControl list, const char16_t* text, int32_t image));
NF_HOST_SERVICE(HostListBoxBeginUpdate, 168, 2, void(HostControl list));
NF_HOST_SERVICE(HostListBoxDeleteItem, 168, 3, void(HostControl list, int32_t index));
NF_HOST_SERVICE(HostListBoxEndUpdate, 168, 4, void(HostControl list));
// The owner's data of an item; null for none or a wrong index.
NF_HOST_SERVICE(HostListBoxGetItemData, 168, 5, void*(HostControl list, int32_t index));
// The list-box window (it answers LB_* messages).
NF_HOST_SERVICE(HostListBoxGetWindow, 168, 6, HWND(HostControl list));
NF_HOST_SERVICE(HostListBoxIsPinned, 168, 7, int32_t(HostControl list, int32_t index));
NF_HOST_SERVICE(HostListBoxRelease, 168, 8, void(HostControl list));
NF_HOST_SERVICE(HostListBoxSetActivateHandler, 168, 9, void(HostControl list, HostListItemHandler handler));
NF_HOST_SERVICE(HostListBoxSetAttr10, 168, 10, void(HostControl list, int32_t value));
NF_HOST_SERVICE(HostListBoxSetItemData, 168, 11, void(HostControl list, int32_t index, void* data));
NF_HOST_SERVICE(HostListBoxSetOwner, 168, 12, void(HostControl list, void* owner, int32_t reserved));
NF_HOST_SERVICE(HostListBoxSetPinHandler, 168, 13, void(HostControl list, HostListItemHandler handler));
// (list, index, 1 pinned or 0, 0).
NF_HOST_SERVICE(HostListBoxSetPinned, 168, 14, void(HostControl list, int32_t index, int32_t pinned, int32_t reserved));
