// The fields of Drive v2's resources as Google documents them, for checking partial-response selectors:
// a name the emulator never fills in is still accepted (and left out), an unknown one is refused.
#pragma once

#include "emulator/field_selector.h"

namespace nf::emu {

const FieldSchema& FileSchema();
const FieldSchema& FileListSchema();
const FieldSchema& AboutSchema();

}  // namespace nf::emu
