// Drive v2 resources as JSON: files, the file list and "about".
#pragma once

#include <string>
#include <vector>

#include "emulator/drive_store.h"

namespace nf::emu {

std::string SelfLink(const std::string& id);
std::string FileJson(const DriveItem& item, const Account& owner, const std::string& rootId);
std::string FileListJson(const std::vector<DriveItem>& items, const Account& owner, const std::string& rootId,
                         const std::string& nextPageToken, const std::string& nextLink);
std::string AboutJson(const Account& account);

}  // namespace nf::emu
