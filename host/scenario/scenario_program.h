// nfhost --scenario FILE: reads the scenario, refuses a malformed one with its line (status 2), runs it
// with the transcript on standard output, and gives 0 when every step was done and every expectation
// held, else 1 with the first failing line named on standard error.
#pragma once

#include <optional>
#include <string>

#include "host/reference_host.h"

namespace nf::host::scenario {

inline constexpr int kScenarioFailed = 1;
inline constexpr int kScenarioMalformed = 2;
// A scenario is a short text; a larger file is not one.
inline constexpr size_t kMaxScenarioBytes = 1024 * 1024;

// What a person may ask of a run besides the host's options.
struct ScenarioFileOptions {
  std::optional<std::string> workFolder;      // --work DIR: the run's folder, kept
  std::optional<std::string> snapshotFolder;  // --snapshots DIR: pictures of the snapshots
};

[[nodiscard]] int RunScenarioFile(const std::string& path, const HostOptions& options, const std::string& modulePath,
                                  const ScenarioFileOptions& runOptions = {});

}  // namespace nf::host::scenario
