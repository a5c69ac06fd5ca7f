// nfhost --scenario FILE --work DIR: the run's folder is DIR and stays after the run, with the profile, the
// key folder, the temporary folder and the files of the steps; a folder that already holds something is
// not taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(NfhostWorkFolder, TheRunsFolderIsKeptWithWhatTheRunWrote) {
  nf::test::ScratchFolder scratch;
  const std::string scenario = scratch.Sub("s.scn");
  std::ofstream(scenario) << "account demo.user@example.com\nlocal file \"{work}/mine.pdf\"\nstart\n";
  const std::string work = scratch.Sub("run");
  const nf::test::ProgramResult run = nf::test::RunProgram("nfhost", {"--scenario", scenario, "--work", work});
  ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.out << run.err;
  for (const char* kept : {"profile/settings.json", "keys", "temp", "mine.pdf"}) {
    EXPECT_TRUE(std::filesystem::exists(work + "/" + kept)) << kept;
  }
}

TEST(NfhostWorkFolder, AFolderThatHoldsSomethingIsNotTaken) {
  nf::test::ScratchFolder scratch;
  const std::string scenario = scratch.Sub("s.scn");
  std::ofstream(scenario) << "start\n";
  std::filesystem::create_directory(scratch.Sub("full"));
  std::ofstream(scratch.Sub("full/mine.txt")) << "keep me";
  const nf::test::ProgramResult run =
      nf::test::RunProgram("nfhost", {"--scenario", scenario, "--work", scratch.Sub("full")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("(it must be new or empty)"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::exists(scratch.Sub("full/mine.txt")));
}

}  // namespace
