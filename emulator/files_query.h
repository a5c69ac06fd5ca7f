// The listing's search query ("q") and sort order ("orderBy"), in the subset of Drive's grammar that
// clients of this emulator use: conditions joined with "and".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "emulator/drive_store.h"

namespace nf::emu {

using ItemFilter = std::function<bool(const DriveItem&)>;

// False, with Drive's message, when the query is not understood.
bool ParseFilesQuery(const std::string& q, ItemFilter* filter, std::string* error);
bool SortItems(std::vector<DriveItem>& items, const std::string& orderBy, std::string* error);

}  // namespace nf::emu
