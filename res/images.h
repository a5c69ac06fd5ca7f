// The module's images: PNG and GIF pictures and the up-arrow icon group with its icon images.
#pragma once

#include <cstddef>

#include "platform/kernel/resources.h"

extern const nf::BinaryResource kImageResources[];
extern const size_t kImageResourceCount;
