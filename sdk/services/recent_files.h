// Family 20, the host's recent-file list: the provider registration, the plug-in's categories and items.
//
// Selectors without a fixed number in this family follow its numbered ones (up to 144) in alphabetical
// order of every such service of the family, whether or not the module calls it yet:
//   145 HostAppActivateDoc, 146 HostAppGetActiveDoc, 147 HostAppGetCommandSwitchValue, 148 HostAppGetFrame,
//   149 HostAppGetFrameCount, 150 HostAppGetThemeColor, 151 HostAppHasCommandSwitch, 152 HostAppIsRightToLeft,
//   153-158 the recent-file services below, 159-164 the settings services (sdk/services/settings.h).
#pragma once

#include "sdk/host_service.h"

// Called by the host when the user clicks an item, with the item's data; the result is 1.
using HostRecentItemClickHandler = int32_t (*)(const char16_t* itemData);

NF_HOST_SERVICE(HostRecentFileRegisterProvider, 20, 143, HostRegistration(const void* table));
NF_HOST_SERVICE(HostRecentFileUnregisterProvider, 20, 144, void(HostRegistration handle));
// (category in the host's 8-bit form, item data, display text, second text, click handler, 1, pinned, 0).
NF_HOST_SERVICE(HostRecentFileAddItem, 20, 153,
                int32_t(const char* category, const char16_t* itemData, const char16_t* displayText,
                        const char16_t* secondText, HostRecentItemClickHandler onClick, int32_t one, int32_t pinned,
                        int32_t zero));
NF_HOST_SERVICE(HostRecentFileClearCategory, 20, 154, void(const char* category));
// The number of unpinned recent folders a list shows.
NF_HOST_SERVICE(HostRecentFileGetDisplayCount, 20, 155, int32_t());
NF_HOST_SERVICE(HostRecentFileRefresh, 20, 156, void());
// (category, extension ".pdf", 0, title, -1); non-zero when registered.
NF_HOST_SERVICE(HostRecentFileRegisterCategory, 20, 157,
                int32_t(const char* category, const char* extension, int32_t reserved, const char16_t* title,
                        int32_t order));
// (category, item data); the result goes back to the host.
NF_HOST_SERVICE(HostRecentFileRemoveItem, 20, 158, int32_t(const char* category, const char16_t* itemData));
