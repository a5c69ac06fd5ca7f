// What a run shows a person besides what the steps set off: what is on the emulated Drive and what the
// module keeps in the host's settings store.
#pragma once

#include <string>

#include "host/scenario/scenario_world.h"

namespace nf::host::scenario {

// Each emulator user's drive, folder by folder from the root: kind, size and path of every item, the
// trashed ones marked. Titles only: no id, link or token.
[[nodiscard]] std::string DescribeDrive(ScenarioWorld& world);

}  // namespace nf::host::scenario
