// The scenario steps on the frames' File pages: frames brought forward, places selected, the user on
// the shown account page, and what the File pages show.
#pragma once

#include <functional>
#include <string>

#include "host/scenario/run_context.h"

namespace nf::host::scenario {

// Texts of the step are expanded already; report writes what the step itself did into the transcript.
[[nodiscard]] Refusal RunFilePageStep(const FilePageStep& step, RunContext& context,
                                      const std::function<void(const std::string& kind, const std::string& text)>& report);

}  // namespace nf::host::scenario
