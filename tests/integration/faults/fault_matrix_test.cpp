// Each road against each fault on its route, through the module loaded by the reference host and the
// emulator over real HTTPS. A case passes when the road ends with at most one message (a failure that
// shows none counts only on a road that does not save), makes no more than a bounded number of requests
// on the route, leaves no temporary file the clean road would not leave, keeps the settings file readable
// and the accounts stored, keeps the user's documents, and leaves every Drive file as it was or as the
// clean road makes it. A stall ends through the WinHTTP stand-in's shortened time limit.
//
// With NF_FAULT_MATRIX_OUT set, each case appends a line "n<TAB>road<TAB>fault<TAB>outcome<TAB>verdict<TAB>time"
// to that file, n the road's place in the table (scripts/fault-matrix.sh prints them as a table).
#include <gtest/gtest.h>

#include <cJSON.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/drive_emulator.h"
#include "fault_matrix.h"
#include "host/scenario/host_documents_adapter.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_runner.h"
#include "host/scenario/scenario_world.h"
#include "platform/winhttp/winhttp.h"

namespace nf::test::faults {
namespace {

using namespace nf::host::scenario;
namespace fs = std::filesystem;

// Short enough that a stalled answer (1.5 s) times out at once; long enough for a loaded sanitizer build.
constexpr std::chrono::milliseconds kTimeoutLimit{400};
constexpr std::chrono::seconds kMostARoadTakes{30};
constexpr const char* kEmulatorFolderPrefix = "nf-drive-emulator-";
constexpr size_t kShownMessageLength = 60;
// What the WinHTTP stand-in reports when a wait runs out (ERROR_WINHTTP_TIMEOUT).
constexpr const char* kTimeoutCode = "12002";
constexpr const char* kErrorCodeIs = "The error code is";

// What is left of a run once the module has unloaded.
struct RunState {
  bool passed = false;
  std::string failure;
  std::string transcript;
  std::vector<std::string> messages;
  size_t routeRequests = 0;
  std::map<std::string, std::string> drive;  // title (with the owner's folder path) -> content
  std::map<std::string, std::string> temp;   // path under the temporary folder -> content
  std::map<std::string, bool> localFiles;    // the road's local files -> still there
  bool settingsReadable = true;
  std::vector<std::string> missingAccounts;
  std::chrono::milliseconds took{0};
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The road's script up to its fault line (the drive as it starts), with its fault, or clean.
enum class Cut { kBeforeFault, kWithFault, kClean };

std::string ScriptFor(const Road& road, const Fault* fault, Cut cut) {
  const std::string marker = "@FAULT@\n";
  const size_t at = road.script.find(marker);
  if (cut == Cut::kBeforeFault) return road.script.substr(0, at);
  std::string line;
  if (cut == Cut::kWithFault && fault) {
    // On every request of the route, so that retries meet it too.
    line = "fault " + (road.method.empty() ? std::string("*") : road.method) + " " + road.route + " " +
           fault->words + " times 1000\n";
  }
  return road.script.substr(0, at) + line + road.script.substr(at + marker.size());
}

void CollectDrive(emu::DriveEmulator& emulator, const std::vector<std::string>& users, RunState& state) {
  for (const std::string& user : users) {
    for (const emu::FileInfo& file : emulator.FilesOwnedBy(user)) {
      if (file.trashed) continue;
      std::optional<std::string> content = emulator.ReadFile(file.id);
      state.drive[user + ":" + file.title + ":" + file.mimeType] = content ? *content : "";
    }
  }
}

void CollectTemp(const std::string& folder, RunState& state) {
  std::error_code ignored;
  if (!fs::is_directory(folder, ignored)) return;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ignored)) {
    const std::string path = fs::relative(entry.path(), folder).string();
    // The emulator keeps its CA file there too; only what the module leaves counts.
    if (path.rfind(kEmulatorFolderPrefix, 0) == 0) continue;
    if (entry.is_regular_file(ignored)) state.temp[path] = ReadWhole(entry.path());
  }
}

void CollectStores(const ScenarioWorld& world, const Road& road, RunState& state) {
  const fs::path settings = fs::path(world.profileFolder()) / "settings.json";
  std::error_code ignored;
  const std::string text = fs::exists(settings, ignored) ? ReadWhole(settings) : "{}";
  cJSON* json = cJSON_Parse(text.c_str());
  state.settingsReadable = json != nullptr;
  cJSON_Delete(json);
  for (const std::string& account : road.accounts) {
    if (text.find(account) == std::string::npos) state.missingAccounts.push_back(account);
  }
}

std::vector<std::string> MessagesOf(const std::string& transcript) {
  std::vector<std::string> messages;
  std::istringstream lines(transcript);
  const std::string tag = "[message box] ";
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(tag);
    if (at != std::string::npos) messages.push_back(line.substr(at + tag.size()));
  }
  return messages;
}

RunState RunRoad(const Road& road, const std::string& script) {
  RunState state;
  ParseResult parsed = ParseScenario(script);
  if (!parsed.scenario) {
    state.failure = "malformed at line " + std::to_string(parsed.error.line) + ": " + parsed.error.message;
    return state;
  }
  ScenarioWorld world(WorldOptions{{}, NF_MODULE_PATH, parsed.scenario->demoDrive, {}, {}});
  if (Refusal refusal = world.Prepare(); !refusal.empty()) {
    state.failure = refusal;
    return state;
  }
  nf::SetWinHttpTimeoutLimit(kTimeoutLimit);
  HostDocumentsAdapter documents([&world]() -> nf::host::HostDocuments& { return world.host().documents(); });
  std::ostringstream out;
  const auto start = std::chrono::steady_clock::now();
  RunResult result = RunScenario(*parsed.scenario, world, documents, out);
  state.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  state.passed = result.passed;
  if (!result.passed) state.failure = "line " + std::to_string(result.failedLine) + ": " + result.reason;
  state.transcript = out.str();
  state.messages = MessagesOf(state.transcript);

  std::string problem;
  const std::string route = world.Expand(road.route, problem).value_or(road.route);
  for (const emu::LoggedRequest& request : world.emulator().RequestLog()) {
    if ((road.method.empty() || request.method == road.method) && request.path.rfind(route, 0) == 0) ++state.routeRequests;
  }
  CollectDrive(world.emulator(), world.users, state);
  CollectTemp(world.TempFolder(), state);
  CollectStores(world, road, state);
  for (const std::string& file : road.localFiles) {
    const std::string path = world.Expand(file, problem).value_or(file);
    std::error_code ignored;
    state.localFiles[file] = fs::exists(path, ignored);
  }
  return state;
}

// What the person saw: the road done, its one message, or nothing; and the requests on the route.
std::string Outcome(const RunState& run) {
  std::string seen = run.passed ? "done" : "silent";
  if (!run.messages.empty()) {
    std::string text = run.messages.front();
    text = text.substr(0, text.find(" -> "));
    text = Replace(text, "\\n", " ");
    // The status or error code it ends with stays in view however short the text is cut.
    std::string code;
    if (const size_t at = text.rfind(" code is "); at != std::string::npos) {
      for (size_t i = at + 9; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) code += text[i];
      if (!code.empty()) code = " (" + code + ")";
    }
    if (text.size() > kShownMessageLength) text = text.substr(0, kShownMessageLength - 3) + "..." + code;
    seen = (run.passed ? "done, message: " : "message: ") + text;
  }
  return seen + " [" + std::to_string(run.routeRequests) + " req]";
}

// What is wrong with the faulted run, measured against the drive before the fault and the clean run.
std::vector<std::string> Problems(const Road& road, const Fault& fault, const RunState& before, const RunState& clean,
                                  const RunState& run) {
  std::vector<std::string> problems;
  if (run.took > kMostARoadTakes) problems.push_back("took " + std::to_string(run.took.count()) + " ms");
  if (run.messages.size() > 1) problems.push_back(std::to_string(run.messages.size()) + " messages");
  if (!run.passed && run.messages.empty() && road.kind == RoadKind::kSave) {
    problems.push_back("a save that did not happen said nothing");
  }
  if (fault.stall && run.passed && run.messages.empty()) problems.push_back("a stalled server was not timed out");
  // A message that names an error code names the timeout; the Drive commands' own message names none.
  if (fault.stall && !run.messages.empty()) {
    const std::string& message = run.messages.front();
    if (message.find(kErrorCodeIs) != std::string::npos && message.find(kTimeoutCode) == std::string::npos) {
      problems.push_back("a stall ended without the timeout error");
    }
  }
  if (run.routeRequests > kMaxRouteRequests) {
    problems.push_back(std::to_string(run.routeRequests) + " requests on the route");
  }
  for (const auto& [path, content] : run.temp) {
    auto left = clean.temp.find(path);
    if (left == clean.temp.end() || left->second != content) problems.push_back("left in the temporary folder: " + path);
  }
  if (!run.settingsReadable) problems.push_back("the settings file no longer parses");
  for (const std::string& account : run.missingAccounts) problems.push_back("account gone from the stores: " + account);
  for (const auto& [file, there] : run.localFiles) {
    auto cleanThere = clean.localFiles.find(file);
    if (!there && cleanThere != clean.localFiles.end() && cleanThere->second) problems.push_back("local file lost: " + file);
  }
  std::map<std::string, bool> titles;
  for (const auto* state : {&before, &clean, &run}) {
    for (const auto& item : state->drive) titles[item.first] = true;
  }
  for (const auto& [title, unused] : titles) {
    auto value = [&title](const RunState& state) -> std::optional<std::string> {
      auto at = state.drive.find(title);
      return at == state.drive.end() ? std::nullopt : std::optional<std::string>(at->second);
    };
    const std::optional<std::string> now = value(run);
    if (now != value(before) && now != value(clean)) problems.push_back("Drive file neither kept nor replaced: " + title);
  }
  return problems;
}

const KnownFailure* KnownFor(const std::string& road, const std::string& fault) {
  for (const KnownFailure& known : KnownFailures()) {
    if (known.road == road && known.fault == fault) return &known;
  }
  return nullptr;
}

size_t PlaceOf(const std::string& road) {
  size_t place = 0;
  while (place < Roads().size() && Roads()[place].name != road) ++place;
  return place + 1;
}

void Record(const std::string& road, const std::string& fault, const std::string& outcome, const std::string& verdict,
            std::chrono::milliseconds took) {
  const char* file = std::getenv("NF_FAULT_MATRIX_OUT");
  if (!file || !*file) return;
  std::ofstream out(file, std::ios::app);
  out << PlaceOf(road) << '\t' << road << '\t' << fault << '\t' << outcome << '\t' << verdict << '\t' << took.count() << " ms\n";
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

class FaultMatrix : public ::testing::TestWithParam<Road> {
 protected:
  void TearDown() override { nf::ResetWinHttpSettings(); }
};

TEST_P(FaultMatrix, EveryFaultEndsCleanly) {
  const Road& road = GetParam();
  const bool verbose = std::getenv("NF_FAULT_MATRIX_VERBOSE") != nullptr;
  const RunState before = RunRoad(road, ScriptFor(road, nullptr, Cut::kBeforeFault));
  ASSERT_TRUE(before.passed) << before.failure << "\n" << before.transcript;
  const RunState clean = RunRoad(road, ScriptFor(road, nullptr, Cut::kClean));
  ASSERT_TRUE(clean.passed) << "the road without a fault: " << clean.failure << "\n" << clean.transcript;
  ASSERT_TRUE(clean.messages.empty()) << clean.transcript;
  ASSERT_GT(clean.routeRequests, 0u) << "the road never takes its route " << road.route << "\n" << clean.transcript;
  Record(road.name, "none", Outcome(clean), "ok", clean.took);

  for (const Fault& fault : Faults()) {
    SCOPED_TRACE(road.name + " x " + fault.name);
    const RunState run = RunRoad(road, ScriptFor(road, &fault, Cut::kWithFault));
    const std::vector<std::string> problems = Problems(road, fault, before, clean, run);
    const KnownFailure* known = KnownFor(road.name, fault.name);
    std::string verdict = "ok";
    if (!problems.empty()) verdict = (known ? "KNOWN: " + known->reason + " (" : "FAULT: ") + Joined(problems) + (known ? ")" : "");
    if (problems.empty() && known) verdict = "FIXED: drop it from the known failures";
    Record(road.name, fault.name, Outcome(run), verdict, run.took);
    if (verbose) std::cout << "---- " << road.name << " x " << fault.name << ": " << verdict << "\n" << run.transcript;
    if (known) {
      EXPECT_FALSE(problems.empty()) << "known failure no longer fails: " << known->reason;
    } else {
      EXPECT_TRUE(problems.empty()) << Joined(problems) << "\n" << run.failure << "\n" << run.transcript;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, FaultMatrix, ::testing::ValuesIn(Roads()),
                         [](const ::testing::TestParamInfo<Road>& info) { return Replace(info.param.name, "-", "_"); });

}  // namespace
}  // namespace nf::test::faults
