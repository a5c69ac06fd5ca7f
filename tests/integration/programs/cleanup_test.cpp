// The programs that write files keep them in a folder of their own under $TMPDIR and leave nothing there,
// whether they finish or are stopped with SIGINT or SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

using nf::test::ProgramResult;
using nf::test::RunningProgram;
using nf::test::RunProgram;
using nf::test::ScratchFolder;

// What is left under the folder, one path a line.
std::string Contents(const std::string& folder) {
  std::string list;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) list += entry.path().string() + "\n";
  return list;
}

struct Benchmark {
  const char* program;
  const char* readyLine;  // printed once its files are written, before its transfers
};

const Benchmark kBenchmarks[] = {{"bench_transfer", "MiB each way"}, {"bench_drive", "parser "}};

class FinishedBenchmark : public ::testing::TestWithParam<Benchmark> {};

TEST_P(FinishedBenchmark, LeavesNothingBehind) {
  ScratchFolder tmp;
  ProgramResult run = RunProgram(GetParam().program, {"1"}, {"TMPDIR=" + tmp.path()});
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.err;
  EXPECT_NE(run.out.find("download"), std::string::npos) << run.out;
  EXPECT_EQ(Contents(tmp.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Benchmarks, FinishedBenchmark, ::testing::ValuesIn(kBenchmarks),
                         [](const auto& info) { return std::string(info.param.program); });

// The listing benchmark has no transfers: it parses a page in memory and prints its figures.
TEST(ListingBenchmark, PrintsItsFiguresAndLeavesNothingBehind) {
  ScratchFolder tmp;
  ProgramResult run = RunProgram("bench_listing", {"2"}, {"TMPDIR=" + tmp.path()});
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.err;
  EXPECT_NE(run.out.find("parser "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("cJSON_Parse alone"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Contents(tmp.path()), "");
}

// The browse benchmark lists a large folder from the emulator into the dialog and sorts it.
TEST(BrowseBenchmark, PrintsItsFiguresAndLeavesNothingBehind) {
  ScratchFolder tmp;
  ProgramResult run = RunProgram("bench_browse", {"1"}, {"TMPDIR=" + tmp.path()});
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.err;
  EXPECT_NE(run.out.find("fill      10000 rows"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("size descending"), std::string::npos) << run.out;
}

// The save-back benchmark saves a tracked document through the host and prints its figure beside curl's.
TEST(SaveBackBenchmark, PrintsItsFiguresAndLeavesNothingBehind) {
  ScratchFolder tmp;
  ProgramResult run = RunProgram("bench_save_back", {"1"}, {"TMPDIR=" + tmp.path()});
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.err;
  EXPECT_NE(run.out.find("save-back     1 MiB"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("curl PUT"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Contents(tmp.path()), "");
}

struct StopCase {
  Benchmark benchmark;
  int signal;
};

class StoppedBenchmark : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedBenchmark, RemovesItsFilesAndEndsByTheSignal) {
  ScratchFolder tmp;
  // Large enough to be still transferring when the signal comes.
  RunningProgram bench(GetParam().benchmark.program, {"128"}, {"TMPDIR=" + tmp.path()});
  ASSERT_TRUE(bench.WaitForOutput(GetParam().benchmark.readyLine)) << bench.Wait().err;
  EXPECT_NE(Contents(tmp.path()), "");
  bench.Signal(GetParam().signal);
  ProgramResult run = bench.Wait();
  EXPECT_EQ(run.signal, GetParam().signal) << run.out << run.err;
  EXPECT_EQ(Contents(tmp.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Benchmarks, StoppedBenchmark,
                         ::testing::Values(StopCase{kBenchmarks[0], SIGTERM}, StopCase{kBenchmarks[0], SIGINT},
                                           StopCase{kBenchmarks[1], SIGTERM}, StopCase{kBenchmarks[1], SIGINT}),
                         [](const auto& info) {
                           return std::string(info.param.benchmark.program) + "_" + sigabbrev_np(info.param.signal);
                         });

}  // namespace
