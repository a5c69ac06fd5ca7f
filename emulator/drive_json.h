// Drive v2 resources as JSON: files, the file list and "about", each cut down to the request's partial-
// response selection when it has one (fields: nullptr for the whole resource).
#pragma once

#include <string>
#include <vector>

#include "emulator/drive_store.h"
#include "emulator/field_selector.h"

namespace nf::emu {

std::string SelfLink(const std::string& id);
std::string FileJson(const DriveItem& item, const Account& owner, const std::string& rootId,
                     const FieldSelection* fields);
std::string FileListJson(const std::vector<DriveItem>& items, const Account& owner, const std::string& rootId,
                         const std::string& nextPageToken, const std::string& nextLink, const FieldSelection* fields);
std::string AboutJson(const Account& account, const FieldSelection* fields);

}  // namespace nf::emu
