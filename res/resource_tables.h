// The module's compiled-in resource tables.
#pragma once

#include <cstddef>

#include "platform/kernel/resources.h"

extern const nf::StringResource kStringTable[];
extern const size_t kStringTableSize;
extern const nf::BinaryResource kBinaryResources[];
extern const size_t kBinaryResourceCount;
