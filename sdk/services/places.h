// Family 166: places of a File page section, and (HostControlWrap) the host's wrappers of a dialog's
// controls.
//
// Selectors follow the alphabetical order of every service of the family: 0 HostControlWrap,
// 1 HostPlaceAdd, 2 HostPlaceExists, 3 HostPlacePreTranslateMessage, 4 HostPlaceRefresh, 5 HostPlaceRemove,
// 6 HostPlaceSetAttr15.
#pragma once

#include "sdk/host_service.h"

// The host asks for a place's page when it shows the place (a child window of parent, or null), and gives
// it back when the place is hidden or removed.
using HostPlacePageCreator = HWND (*)(HWND parent, void* context);
using HostPlacePageDestroyer = void (*)(HWND page);

// (section, key in the host's 8-bit form, create, destroy, context, title, icon name, -1).
NF_HOST_SERVICE(HostPlaceAdd, 166, 1,
                void(HostFilePageSection section, const char* key, HostPlacePageCreator create,
                     HostPlacePageDestroyer destroy, void* context, const char16_t* title, const char16_t* iconName,
                     int32_t last));
// Non-zero when the section lists a place of that key.
NF_HOST_SERVICE(HostPlaceExists, 166, 2, int32_t(HostFilePageSection section, const char* key));
// The host's own handling of a message for a place page (its keys); non-zero when handled.
NF_HOST_SERVICE(HostPlacePreTranslateMessage, 166, 3, int32_t(void* page, MSG* message));
NF_HOST_SERVICE(HostPlaceRefresh, 166, 4, void(HostFilePageSection section));
NF_HOST_SERVICE(HostPlaceRemove, 166, 5, void(HostFilePageSection section, const char* key));
NF_HOST_SERVICE(HostPlaceSetAttr15, 166, 6, void(HostFilePageSection section, const char* key, int32_t value));
