// The demo account and drive that drive-emulator (and the reference host's demo) start with.
#pragma once

#include <string>

#include "emulator/drive_emulator.h"

namespace nf::emu {

inline constexpr const char* kDemoEmail = "demo.user@example.com";
inline constexpr const char* kDemoName = "Demo User";

void SeedDemoDrive(DriveEmulator& emulator);

}  // namespace nf::emu
