/*
 * Runs one scenario file from start to finish and turns the outcome into an exit code. The text is
 * read and parsed before the profile is locked or a world is prepared, so a bad file touches
 * neither. Unreadable, oversized or unparsable input returns kScenarioMalformed; a refused lock, a
 * refused world or a failed run returns kScenarioFailed; a pass returns 0.
 */
#include "host/scenario/scenario_program.h"

#include "host/scenario/host_documents_adapter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/profile_lock.h"
#include "host/scenario/host_documents_adapter.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_host.h"
#include "host/scenario/scenario_runner.h"
#include "host/scenario/scenario_world.h"

namespace nf::host::scenario {

namespace {
bool ReadScenarioText(const std::string& path, std::string& text, std::string& problem) {
  // Binary mode keeps the bytes untranslated, so the limit below counts what is on disk.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot read the scenario " + path;
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  // A file of exactly kMaxScenarioBytes is accepted. The check follows the full read, so text is
  // already filled when this fails.
  if (text.size() > kMaxScenarioBytes) {
    problem = "the scenario " + path + " is larger than " + std::to_string(kMaxScenarioBytes) + " bytes";
    return false;
  }
  return true;
}
}  // namespace

int RunScenarioFile(const std::string& path, const HostOptions& options, const std::string& modulePath,
                    const ScenarioFileOptions& runOptions) {
  std::string text;
  std::string problem;
  if (!ReadScenarioText(path, text, problem)) {
    std::fprintf(stderr, "nfhost: %s\n", problem.c_str());
    return kScenarioMalformed;
  }
  ParseResult parsed = ParseScenario(text);
  if (!parsed.scenario) {
    std::fprintf(stderr, "nfhost: %s:%d: %s\n", path.c_str(), parsed.error.line, parsed.error.message.c_str());
    return kScenarioMalformed;
  }
  // A profile of the user's is used by one host at a time; a fresh one is the run's alone.
  if (options.profileFolder && !LockProfileForThisRun(*options.profileFolder)) return kScenarioFailed;

  WorldOptions worldOptions{options, modulePath, parsed.scenario->demoDrive, runOptions.workFolder,
                            runOptions.snapshotFolder};
  ScenarioWorld world(worldOptions);
  // An empty Refusal means the world is ready.
  if (Refusal refusal = world.Prepare(); !refusal.empty()) {
    std::fprintf(stderr, "nfhost: %s\n", refusal.c_str());
    return kScenarioFailed;
  }
  std::cout << "scenario " << path << (parsed.scenario->demoDrive ? " (emulator with the demo drive)" : " (empty emulator)")
            << "\n";
  // The lambda looks up the documents when called, not here, and holds world by reference, so
  // world must outlive the adapter.
  HostDocumentsAdapter documents([&world]() -> HostDocuments& { return world.host().documents(); });
  RunResult result = RunScenario(*parsed.scenario, world, documents, std::cout);
  // Flushed before stderr is written, so the run's output precedes the failure message when both
  // share a terminal.
  std::cout.flush();
  if (!result.passed) {
    std::fprintf(stderr, "nfhost: %s:%d: %s\n", path.c_str(), result.failedLine, result.reason.c_str());
    return kScenarioFailed;
  }
  return 0;
}

}  // namespace nf::host::scenario
