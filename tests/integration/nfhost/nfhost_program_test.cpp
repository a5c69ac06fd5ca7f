// The reference host as a program: it loads the module, shows what it registered, unloads it and exits
// cleanly (the module's libraries go with it).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ProgramRun {
  int status;
  std::string output;
};

ProgramRun RunNfhost(const std::string& arguments) {
  std::string profile = ::testing::TempDir() + "nfhost-program-profile";
  std::string command = std::string(NF_BIN_DIR) + "/nfhost --profile '" + profile + "' " + arguments + " 2>&1";
  ProgramRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

TEST(NfhostProgram, DescribesTheModuleAndExitsCleanly) {
  ProgramRun run = RunNfhost("--describe");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  for (const char* expected : {"Plug-in KavroInnerPluginNimbusfolio (\"Nimbusfolio\")", "SDK version: 2026.2.0",
                               "\"Nimbusfolio Extension HFT\" version 1: 5 entries, 5 set", "handshake: 80 bytes",
                               "app: 456 bytes", "doc: 784 bytes", "unload callback returned 1",
                               "host handles still live: 0 strings, 0 localisation"}) {
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
  }
}

TEST(NfhostProgram, ClassicInterfaceRegistersOnlyTheHandshakeTable) {
  ProgramRun run = RunNfhost("--classic");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  EXPECT_NE(run.output.find("init 0"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("app: 456 bytes"), std::string::npos) << run.output;
}

}  // namespace
