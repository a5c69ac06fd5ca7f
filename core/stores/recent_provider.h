// The handlers of the recent-file provider table: the user pinned or removed one of this plug-in's
// items in the host's list. Each takes the host's argument, the category in the host's 8-bit form, an
// unused argument and the item data (the entry text).
#pragma once

#include <cstdint>

int32_t OnRecentItemPinChanged(void* host, const char* category, void* unused, const char16_t* itemData,
                               int32_t pinned);
int32_t OnRecentItemRemoved(void* host, const char* category, void* unused, const char16_t* itemData);
