// What every program of the build does with its command line: --help and --version on standard output,
// and a wrong argument named on standard error with the usage and exit status 2, before anything starts.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "cli/version.h"
#include "tests/support/program_run.h"

namespace {

using nf::test::ProgramResult;
using nf::test::RunProgram;

// Starts the programs with command lines that should end at once, and checks the exit status and
// which of the two outputs holds the text. One suite puts the same three questions to each program
// in this list: version, help and an unknown option. The other goes through a table of wrong
// arguments, each with the exact complaint it must cause. A program gets the common checks only by
// being listed here, while the table names its programs itself.
const char* const kPrograms[] = {"nfhost",        "drive-emulator", "bench_transfer", "bench_drive",
                                 "bench_listing", "bench_browse",   "bench_save_back"};

class EveryProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryProgram, VersionIsTheProjectVersionOnStandardOutput) {
  ProgramResult run = RunProgram(GetParam(), {"--version"});
  EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.err;
  // The whole output is compared, so an extra line or a missing newline fails. The version comes
  // from the shared header and needs no change here when it moves on.
  EXPECT_EQ(run.out, std::string(GetParam()) + " " + nf::cli::kProjectVersion + "\n");
  EXPECT_EQ(run.err, "");
}

TEST_P(EveryProgram, HelpIsTheUsageOnStandardOutput) {
  for (const char* help : {"--help", "-h"}) {
    ProgramResult run = RunProgram(GetParam(), {help});
    EXPECT_TRUE(run.exited && run.exitStatus == 0) << help << ": " << run.err;
    // A search from the back limited to position 0 matches only at the very start, so nothing may
    // be printed ahead of the usage.
    EXPECT_EQ(run.out.rfind(std::string("usage: ") + GetParam(), 0), 0u) << help << ": " << run.out;
    EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "") << help;
  }
}

TEST_P(EveryProgram, UnknownOptionIsNamedWithTheUsageOnStandardError) {
  ProgramResult run = RunProgram(GetParam(), {"--bogus"});
  EXPECT_TRUE(run.exited && run.exitStatus == 2) << run.err;
  // Complaint and usage must follow each other directly at the start of standard error. Only the
  // beginning is compared, as the rest of the usage differs by program.
  EXPECT_EQ(run.err.rfind(std::string(GetParam()) + ": unknown argument --bogus\nusage: " + GetParam(), 0), 0u)
      << run.err;
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram, ::testing::ValuesIn(kPrograms), [](const auto& info) {
  std::string name = info.param;
  // GoogleTest accepts only letters, digits and underscores, so "drive-emulator" becomes
  // "drive_emulator". The cast is needed because isalnum is undefined for negative char values.
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

struct WrongArguments {
  // Becomes the test's name unchanged, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  const char* problem;  // the first line of standard error
};

class WrongArgumentsTest : public ::testing::TestWithParam<WrongArguments> {};

TEST_P(WrongArgumentsTest, AreRefusedWithStatus2) {
  const WrongArguments& c = GetParam();
  ProgramResult run = RunProgram(c.program, c.arguments);
  EXPECT_TRUE(run.exited && run.exitStatus == 2) << run.err << run.out;
  // Compares the first line as a whole, without its newline, so the limits and the quoted argument
  // must match to the letter.
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.problem);
  EXPECT_NE(run.err.find(std::string("usage: ") + c.program), std::string::npos) << run.err;
  // A refused program prints nothing on standard output, so a script reading it never takes the
  // usage for a result.
  EXPECT_EQ(run.out, "");
}

// Numbers are tried just outside their range, such as 0 and 2049 for 1 to 2048, and in forms a
// lenient parser would let through: a sign, a leading blank, trailing letters.
// 18446744073709551617 is 2^64+1, which 64-bit arithmetic would wrap to a valid 1. Options are
// tried as "--port 99999" and as "--port=-1", since both forms must reach the same check. An
// option that needs a value stands last, so nothing follows that could be taken for it. --series
// is known only as the first argument: after a size it is reported as unknown.
INSTANTIATE_TEST_SUITE_P(
    Programs, WrongArgumentsTest,
    ::testing::Values(
        // The size once wrapped to 2^64-1 MiB and filled the disk.
        WrongArguments{"transfer_negative", "bench_transfer", {"-1"}, "bench_transfer: the size is a number of MiB from 1 to 2048, not '-1'"},
        WrongArguments{"transfer_zero", "bench_transfer", {"0"}, "bench_transfer: the size is a number of MiB from 1 to 2048, not '0'"},
        WrongArguments{"transfer_above_cap", "bench_transfer", {"2049"}, "bench_transfer: the size is a number of MiB from 1 to 2048, not '2049'"},
        WrongArguments{"transfer_overflow", "bench_transfer", {"18446744073709551617"}, "bench_transfer: the size is a number of MiB from 1 to 2048, not '18446744073709551617'"},
        WrongArguments{"transfer_not_a_number", "bench_transfer", {"12x"}, "bench_transfer: the size is a number of MiB from 1 to 2048, not '12x'"},
        WrongArguments{"transfer_two_sizes", "bench_transfer", {"1", "2"}, "bench_transfer: unknown argument 2"},
        WrongArguments{"drive_negative", "bench_drive", {"-5"}, "bench_drive: the size is a number of MiB from 1 to 2048, not '-5'"},
        WrongArguments{"drive_blank", "bench_drive", {" 5"}, "bench_drive: the size is a number of MiB from 1 to 2048, not ' 5'"},
        WrongArguments{"listing_negative", "bench_listing", {"-5"}, "bench_listing: the rounds are a number from 1 to 100000, not '-5'"},
        WrongArguments{"listing_zero", "bench_listing", {"0"}, "bench_listing: the rounds are a number from 1 to 100000, not '0'"},
        WrongArguments{"listing_above_cap", "bench_listing", {"100001"}, "bench_listing: the rounds are a number from 1 to 100000, not '100001'"},
        WrongArguments{"listing_two_counts", "bench_listing", {"1", "2"}, "bench_listing: unknown argument 2"},
        WrongArguments{"browse_zero", "bench_browse", {"0"}, "bench_browse: the rounds are a number from 1 to 1000, not '0'"},
        // The emulator once printed a port it had not bound.
        WrongArguments{"port_above_range", "drive-emulator", {"--port", "99999"}, "drive-emulator: --port takes a number from 1 to 65535, not '99999'"},
        WrongArguments{"port_zero", "drive-emulator", {"--port", "0"}, "drive-emulator: --port takes a number from 1 to 65535, not '0'"},
        WrongArguments{"port_negative", "drive-emulator", {"--port=-1"}, "drive-emulator: --port takes a number from 1 to 65535, not '-1'"},
        WrongArguments{"port_word", "drive-emulator", {"--port", "http"}, "drive-emulator: --port takes a number from 1 to 65535, not 'http'"},
        WrongArguments{"port_missing", "drive-emulator", {"--port"}, "drive-emulator: --port needs a value"},
        WrongArguments{"emulator_operand", "drive-emulator", {"extra"}, "drive-emulator: unknown argument extra"},
        WrongArguments{"pattern_file_zero", "drive-emulator", {"--pattern-file", "0"}, "drive-emulator: --pattern-file takes a number of MiB from 1 to 2048, not '0'"},
        WrongArguments{"pattern_file_above_cap", "drive-emulator", {"--pattern-file=2049"}, "drive-emulator: --pattern-file takes a number of MiB from 1 to 2048, not '2049'"},
        WrongArguments{"folder_of_zero", "drive-emulator", {"--folder-of", "0"}, "drive-emulator: --folder-of takes a number from 1 to 100000, not '0'"},
        WrongArguments{"folder_of_word", "drive-emulator", {"--folder-of", "many"}, "drive-emulator: --folder-of takes a number from 1 to 100000, not 'many'"},
        WrongArguments{"extras_without_demo", "drive-emulator", {"--no-demo", "--pattern-file", "1"}, "drive-emulator: --pattern-file and --folder-of go into the demo drive, which --no-demo leaves out"},
        WrongArguments{"transfer_series_and_size", "bench_transfer", {"--series", "16"}, "bench_transfer: --series takes no size"},
        WrongArguments{"drive_series_with_value", "bench_drive", {"--series=3"}, "bench_drive: --series takes no value"},
        WrongArguments{"drive_size_then_series", "bench_drive", {"16", "--series"}, "bench_drive: unknown argument --series"},
        WrongArguments{"host_profile_missing", "nfhost", {"--profile"}, "nfhost: --profile needs a value"},
        WrongArguments{"host_module_missing", "nfhost", {"--classic", "--module"}, "nfhost: --module needs a value"},
        WrongArguments{"host_switch_with_value", "nfhost", {"--classic=yes"}, "nfhost: --classic takes no value"},
        WrongArguments{"host_short", "nfhost", {"-x"}, "nfhost: unknown argument -x"},
        WrongArguments{"host_operand", "nfhost", {"describe"}, "nfhost: unknown argument describe"}),
    [](const auto& info) { return std::string(info.param.name); });

// A configuration path that leads nowhere counts as a mistake on the command line, with status 2,
// and not as a failure while running. The message has to name the path, so that the person sees
// which file was meant.
TEST(EmulatorProgram, ConfigurationThatCannotBeReadIsAWrongArgument) {
  ProgramResult run = RunProgram("drive-emulator", {"--conf", "/nonexistent/nimbusfolio.conf"});
  EXPECT_TRUE(run.exited && run.exitStatus == 2) << run.err;
  EXPECT_NE(run.err.find("drive-emulator: no OAuth clients in /nonexistent/nimbusfolio.conf"), std::string::npos)
      << run.err;
}

}  // namespace
