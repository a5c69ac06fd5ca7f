// The reference host as a program: it loads the module, shows what it registered, unloads it and exits
// cleanly (the module's libraries go with it); the module's warnings reach the person without --verbose.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

using nf::test::ProgramResult;
using nf::test::ScratchFolder;

class NfhostProgram : public ::testing::Test {
 protected:
  ProgramResult Run(std::vector<std::string> arguments, const std::vector<std::string>& environment = {}) {
    arguments.insert(arguments.begin(), {"--profile", profile_.Sub("profile")});
    return nf::test::RunProgram("nfhost", arguments, environment);
  }

  ScratchFolder profile_;
};

TEST_F(NfhostProgram, DescribesTheModuleAndExitsCleanly) {
  ProgramResult run = Run({"--describe"});
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  for (const char* expected : {"Plug-in KavroInnerPluginNimbusfolio (\"Nimbusfolio\")", "SDK version: 2026.2.0",
                               "\"Nimbusfolio Extension HFT\" version 1: 5 entries, 5 set", "handshake: 80 bytes",
                               "app: 456 bytes", "doc: 784 bytes", "unload callback returned 1",
                               "host handles still live: 0 strings, 0 localisation"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
  // The shipped configuration is whole: nothing to warn about, and without --verbose nothing else.
  EXPECT_EQ(run.err, "");
}

TEST_F(NfhostProgram, ClassicInterfaceRegistersOnlyTheHandshakeTable) {
  ProgramResult run = Run({"--classic"});
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("init 0"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("app: 456 bytes"), std::string::npos) << run.out;
}

struct ConfigurationCase {
  const char* name;
  const char* text;  // of the file NIMBUSFOLIO_CONF names; null: no such file
  std::vector<std::string> warnings;
};

class NfhostConfiguration : public NfhostProgram, public ::testing::WithParamInterface<ConfigurationCase> {};

TEST_P(NfhostConfiguration, ProblemsAreShownWithoutVerbose) {
  std::string path = profile_.Sub("nimbusfolio.conf");
  if (GetParam().text) std::ofstream(path, std::ios::binary) << GetParam().text;
  ProgramResult run = Run({"--describe"}, {"NIMBUSFOLIO_CONF=" + path});
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.err;
  for (const std::string& warning : GetParam().warnings) {
    EXPECT_NE(run.err.find("Nimbusfolio: warning: " + warning), std::string::npos) << warning << "\n" << run.err;
  }
  // Only warnings, not the rest of the module's debugger output.
  EXPECT_EQ(run.err.find("released"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NfhostConfiguration,
    ::testing::Values(
        ConfigurationCase{"missing", nullptr, {"cannot read the configuration file "}},
        ConfigurationCase{"damaged",
                          "[set.A]\nclient_id = 104711223344-q7n2k9c4w1x8m5b3v6z0p2r4t7y9u1e3\nclient_sec\x01\x02",
                          {"line 3 of the configuration file ", "the configuration has no client_secret in [set.A]",
                           "the configuration has no client_id in [set.B]",
                           "the configuration has no refresh_redirect_url in [shared]"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
