// The demonstration as a person runs it: scripts/demo.scn through nfhost passes within the demo's time,
// with a heading for each step of the road in order and, at the end, the emulated Drive and the stores;
// scripts/demo.sh --help says what it shows and which switches it takes, and a wrong switch is refused
// before anything is built.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

using nf::test::ProgramResult;

const std::string kDemoScript = std::string(NF_SOURCE_DIR) + "/scripts/demo.sh";
const std::string kDemoScenario = std::string(NF_SOURCE_DIR) + "/scripts/demo.scn";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Demo, TheScenarioWalksTheWholeRoadUnderItsHeadings) {
  nf::test::RunningProgram nfhost("nfhost", {"--scenario", kDemoScenario});
  ASSERT_TRUE(nfhost.started());
  // The demo ends within 30 seconds.
  ProgramResult run = nfhost.Wait(std::chrono::seconds(30));
  ASSERT_TRUE(run.exited) << "not ended within 30 seconds\n" << run.out;
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");

  size_t at = 0;
  for (const char* expected : {
           "== Sign in through the browser ==",
           "[browser] signed in as demo.user@example.com and consented",
           "== The account on the File page of two frames ==",
           "place Google_demo.user@example.com",
           "== Browse two folder levels and open a PDF ==",
           "[progress] Downloading file...",
           "== Change the PDF and save it: the Drive file gets the new bytes ==",
           "[progress] Uploading file...",
           "== Save a changed document as a Google Docs file ==",
           "[message box] The PDF document must be saved before operation.",
           "== Sign in a second account and open one of its files ==",
           "[browser] signed in as ann@example.com and consented",
           "== Open a file from the recent-file list ==",
           "[recent] clicked",
           "== Pin a recent folder ==",
           "== Pick files through the published table ==",
           "[call] picker paths",
           "== What is on the emulated Drive and in the stores ==",
           "[drive] The emulated Drive:",
           "Contracts/Northwind/Meeting minutes",
           "Contracts/Northwind/Northwind contract.pdf",
           "[stores] Settings file:",
           "recent folder \"Northwind\"",
           "pinned",
           "passed: every step was done and every expectation held",
       }) {
    const size_t found = run.out.find(expected, at);
    ASSERT_NE(found, std::string::npos) << "in order: " << expected << "\n" << run.out;
    at = found;
  }
  // The stores say how each token is kept, never what it is.
  EXPECT_TRUE(Has(run.out, "ann@example.com, last used")) << run.out;
  EXPECT_FALSE(Has(run.out, "token in the clear")) << run.out;
}

TEST(Demo, HelpSaysWhatItShowsAndWhichSwitchesItTakes) {
  ProgramResult run = nf::test::RunProgram("/bin/bash", {kDemoScript, "--help"});
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* part : {"usage: scripts/demo.sh", "--scenario FILE", "--profile DIR", "--verbose", "--help",
                           "sign in through the browser", "File page of two frames", "Google Docs",
                           "recent-file list", "pin a recent folder", "published function table",
                           "emulated Drive"}) {
    EXPECT_TRUE(Has(run.out, part)) << part << "\n" << run.out;
  }
}

struct WrongCall {
  const char* name;
  std::vector<std::string> arguments;
  const char* says;
};

class DemoRefuses : public ::testing::TestWithParam<WrongCall> {};

// Refused with status 2 before the packages are checked or anything is built.
TEST_P(DemoRefuses, BeforeBuilding) {
  std::vector<std::string> arguments = GetParam().arguments;
  arguments.insert(arguments.begin(), kDemoScript);
  ProgramResult run = nf::test::RunProgram("/bin/bash", arguments);
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitStatus, 2) << run.out << run.err;
  EXPECT_TRUE(Has(run.err, GetParam().says)) << run.err;
  EXPECT_TRUE(Has(run.err, "usage: scripts/demo.sh")) << run.err;
  EXPECT_FALSE(Has(run.err, "Building")) << run.err;
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DemoRefuses,
    ::testing::Values(WrongCall{"unknown_switch", {"--frobnicate"}, "demo.sh: unknown argument --frobnicate"},
                      WrongCall{"switch_without_value", {"--profile"}, "demo.sh: --profile needs a value"},
                      WrongCall{"unreadable_scenario", {"--scenario", "/nonexistent/my.scn"},
                                "demo.sh: cannot read the scenario /nonexistent/my.scn"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
