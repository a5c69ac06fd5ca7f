// What the steps of one run share: the world, the documents, the transcript and what earlier steps left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/scenario/scenario.h"
#include "host/scenario/scenario_host.h"
#include "host/scenario/scenario_world.h"
#include "host/scenario/transcript.h"

namespace nf::host::scenario {

struct RunContext {
  ScenarioWorld& world;
  ScenarioHost& documents;
  Transcript& transcript;
  bool started = false;
  std::optional<int32_t> lastResult;
  std::vector<std::string> lastOutputs;

  // The text with its references expanded; throws nothing, a missing value is the step's refusal.
  [[nodiscard]] std::optional<std::string> Expand(const std::string& text, Refusal& refusal) const {
    return world.Expand(text, refusal);
  }
};

// The items of the host's recent-file list that a scenario's text names: by the first line of their
// display text, their whole display text, or their data.
[[nodiscard]] std::vector<const RecentItem*> MatchRecentItems(const RecentList& list, const std::string& text);

[[nodiscard]] Refusal CheckExpectation(const Expectation& expectation, RunContext& context);
// "expect [no] drive file": the texts expanded (title, owner, parent name, MIME type, content rule, content).
[[nodiscard]] Refusal CheckDriveFile(const Expectation& expectation, const std::vector<std::string>& texts,
                                     RunContext& context);

}  // namespace nf::host::scenario
