// Runs a parsed scenario against its world, step by step, writing the transcript; stops at the first
// step that cannot be done or whose expectation does not hold.
#pragma once

#include <ostream>
#include <string>

#include "host/scenario/scenario.h"
#include "host/scenario/scenario_host.h"
#include "host/scenario/scenario_world.h"

namespace nf::host::scenario {

struct RunResult {
  bool passed = false;
  int failedLine = 0;
  std::string reason;
};

[[nodiscard]] RunResult RunScenario(const Scenario& scenario, ScenarioWorld& world, ScenarioHost& documents,
                                    std::ostream& out);

}  // namespace nf::host::scenario
