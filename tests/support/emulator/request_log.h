// The emulator's request log as tests read it.
#pragma once

#include <string>

#include "emulator/drive_emulator.h"

namespace nf::test {

// Whether the request carried a header of that name, in any case.
bool HasHeader(const nf::emu::LoggedRequest& request, const std::string& name);

}  // namespace nf::test
