// The module's compiled-in resource tables.
#pragma once

#include <cstddef>

#include "platform/kernel/resources.h"

extern const nf::StringResource kStringTable[];
extern const size_t kStringTableSize;

// Strings, images, dialog templates and menus, gathered on first use.
const nf::ModuleResources& ModuleResourceTable();
