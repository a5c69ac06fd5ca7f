// Reading one Drive file resource into an item, as a listing element or as a single item.
#pragma once

#include <cJSON.h>

#include "cloud/drive/drive_records.h"

enum class DriveItemSource { kListing, kSingleItem };

void ReadDriveItem(const cJSON* object, CDriveItem& item, DriveItemSource source);
// The title from its first "." to the end; empty without a ".".
std::u16string TitleExtension(const std::u16string& title);
