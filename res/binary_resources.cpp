// Images, dialog templates and menus of the module.
#include "res/resource_tables.h"

namespace {
// Keeps the table non-empty until the first resource arrives.
const unsigned char kNoData[1] = {0};
}  // namespace

const nf::BinaryResource kBinaryResources[] = {
    {0, 0, kNoData, 0},
};
const size_t kBinaryResourceCount = 0;
