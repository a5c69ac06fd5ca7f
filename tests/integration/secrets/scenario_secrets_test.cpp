// After every scenario has run through nfhost as a person runs it, nothing it wrote holds a secret the
// emulator handed out or was given: not the transcripts, the module's debugger output, the emulator's
// request log, the settings file, the key folder or any file in the temporary and work folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "emulator/record_files.h"
#include "tests/integration/secrets/secret_scan.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::test::Artefact;
using nf::test::ProgramResult;
using nf::test::RunningProgram;

// Runs at once; enough to keep the suite short without crowding a busy machine.
constexpr size_t kRunsAtOnce = 4;

std::vector<std::string> AllScenarios() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(NF_SOURCE_DIR) + "/tests/scenarios")) {
    if (entry.path().extension() == ".scn") paths.push_back(entry.path().string());
  }
  const std::string demo = std::string(NF_SOURCE_DIR) + "/scripts/demo.scn";
  if (std::filesystem::exists(demo)) paths.push_back(demo);
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool HasFileNamed(const std::vector<Artefact>& files, const std::string& name) {
  return std::any_of(files.begin(), files.end(),
                     [&](const Artefact& a) { return std::filesystem::path(a.name).filename() == name; });
}

TEST(SecretsAfterScenarios, NothingWrittenHoldsASecretTheEmulatorHandedOut) {
  nf::test::ScratchFolder scratch;
  const std::string secretsFile = scratch.Sub("secrets");
  const std::string requestLog = scratch.Sub("requests.log");
  const std::string runs = scratch.Sub("runs");
  ASSERT_TRUE(std::filesystem::create_directory(runs));
  const std::vector<std::string> environment = {std::string(nf::emu::kSecretsFileVariable) + "=" + secretsFile,
                                                std::string(nf::emu::kRequestLogFileVariable) + "=" + requestLog};

  const std::vector<std::string> scenarios = AllScenarios();
  ASSERT_FALSE(scenarios.empty());
  std::vector<Artefact> artefacts;
  bool debuggerOutput = false;
  for (size_t first = 0; first < scenarios.size(); first += kRunsAtOnce) {
    std::vector<std::unique_ptr<RunningProgram>> running;
    const size_t end = std::min(scenarios.size(), first + kRunsAtOnce);
    for (size_t i = first; i < end; ++i) {
      const std::string work = runs + "/" + std::filesystem::path(scenarios[i]).stem().string();
      running.push_back(std::make_unique<RunningProgram>(
          "nfhost", std::vector<std::string>{"--scenario", scenarios[i], "--verbose", "--work", work}, environment));
    }
    for (size_t i = first; i < end; ++i) {
      ProgramResult run = running[i - first]->Wait();
      EXPECT_TRUE(run.exited && run.exitStatus == 0) << scenarios[i] << "\n" << run.err;
      artefacts.push_back({"transcript of " + scenarios[i], run.out});
      artefacts.push_back({"debugger output of " + scenarios[i], run.err});
      debuggerOutput = debuggerOutput || run.err.find("Nimbusfolio: ") != std::string::npos;
    }
  }
  artefacts.push_back({requestLog, nf::test::ReadWholeFile(requestLog)});
  const std::vector<Artefact> files = nf::test::FilesUnder(runs);
  artefacts.insert(artefacts.end(), files.begin(), files.end());

  // The scan sees what it must: every kind of secret was handed out, and each kind of artefact was written.
  const std::vector<nf::test::Secret> secrets = nf::test::ReadSecretsFile(secretsFile);
  std::set<std::string> kinds;
  for (const auto& s : secrets) kinds.insert(s.kind);
  for (const char* kind : {nf::emu::kSecretAccessToken, nf::emu::kSecretRefreshToken, nf::emu::kSecretCode,
                           nf::emu::kSecretVerifier, nf::emu::kSecretClientSecret}) {
    EXPECT_TRUE(kinds.count(kind)) << "no scenario made the emulator hand out a " << kind;
  }
  EXPECT_TRUE(debuggerOutput) << "no debugger output";
  EXPECT_NE(nf::test::ReadWholeFile(requestLog).find("/oauth2/v3/token"), std::string::npos) << "no request log";
  EXPECT_TRUE(HasFileNamed(files, "settings.json")) << "no settings file";
  EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                          [](const Artefact& a) { return a.name.find("/temp/") != std::string::npos; }))
      << "nothing in a temporary folder";

  const std::vector<nf::test::SecretHit> hits = nf::test::ScanForSecrets(secrets, artefacts);
  EXPECT_TRUE(hits.empty()) << nf::test::DescribeHits(hits);
}

}  // namespace
