// scripts/install-deps.sh on a machine where every package is missing, with stand-ins for the system's
// commands on PATH: it installs through apt-get as root, through sudo otherwise, and says plainly when it
// can do neither.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using nf::test::ProgramResult;
using nf::test::ScratchFolder;

// One row of the test: userId and hasSudo say what the script finds, and the other fields say how
// it must end and what it must have run or printed.
struct Machine {
  const char* name;
  const char* userId;
  bool hasSudo;
  int exitStatus;
  const char* apt;      // how the stand-in apt-get's log starts; empty: it was not run
  const char* problem;  // on standard error; empty: none
};

// bin_ is the whole PATH of the script, so a command exists for it only if the test put it there.
// The log is kept in a folder of its own.
class InstallDeps : public ::testing::TestWithParam<Machine> {
 protected:
  void Command(const std::string& name, const std::string& body) {
    std::string path = bin_.Sub(name);
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // written before it is made executable.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
  }
  // Links the first executable of that name into bin_. FAIL leaves only this helper; the test
  // itself runs on with the failure recorded.
  void Real(const std::string& name) {
    for (const char* folder : {"/usr/bin/", "/bin/"}) {
      std::string path = std::string(folder) + name;
      if (::access(path.c_str(), X_OK) == 0 && ::symlink(path.c_str(), bin_.Sub(name).c_str()) == 0) return;
    }
    FAIL() << "no " << name;
  }

  ScratchFolder bin_;
  ScratchFolder logs_;
};

TEST_P(InstallDeps, InstallsAsRootOrSaysWhy) {
  const Machine& machine = GetParam();
  std::string log = logs_.Sub("apt");
  Real("grep");
  Real("env");
  // A failing query makes each package look as if it were not installed.
  Command("dpkg-query", "exit 1");
  Command("id", std::string("echo ") + machine.userId);
  Command("apt-get", "echo \"$DEBIAN_FRONTEND $*\" >> '" + log + "'");
  // Logs a line of its own and then runs the command it was given, so "sudo" stands before each
  // apt-get line that went through it.
  if (machine.hasSudo) Command("sudo", "echo sudo >> '" + log + "'; exec \"$@\"");

  // bash is named by its full path because bin_ holds no shell.
  ProgramResult run = nf::test::RunProgram("/bin/bash", {std::string(NF_SOURCE_DIR) + "/scripts/install-deps.sh"},
                                           {"PATH=" + bin_.path()});
  EXPECT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitStatus, machine.exitStatus) << run.out << run.err;
  std::string calls = nf::test::ReadWholeFile(log);
  if (*machine.apt) {
    // Only the start is compared, so further packages may follow. The space after "make" in the
    // expected text keeps a longer package name from matching.
    EXPECT_TRUE(calls.starts_with(machine.apt)) << calls << run.err;
  } else {
    EXPECT_EQ(calls, "");
  }
  if (*machine.problem) {
    EXPECT_NE(run.err.find(machine.problem), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing: cmake g++ make"), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, InstallDeps,
    ::testing::Values(
        Machine{"root", "0", false, 0, "noninteractive update\nnoninteractive install -y cmake g++ make ", ""},
        Machine{"user_with_sudo", "1000", true, 0, "sudo\nnoninteractive update\nsudo\nnoninteractive install -y cmake g++ make ", ""},
        Machine{"user_without_sudo", "1000", false, 1, "", "installing them needs root, and this is not root and there is no sudo"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
