// The click handler of this plug-in's items in the host's recent-file list. It receives the item's data,
// the entry text of the recent file.
#pragma once

#include <cstdint>

// Opening the file is the open-document command's; until it exists a click does nothing. Returns 1.
int32_t OnRecentItemClicked(const char16_t* itemData);
