// nfhost --scenario as a person runs it: the transcript on standard output; status 0 when every step was
// done and every expectation held, 1 naming the first failing line, 2 for a malformed scenario (its line
// and what was expected); no secret ever reaches the transcript.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::test::ProgramResult;
using nf::test::ReadWholeFile;

// Writes small scenario files, runs nfhost on them and judges the run by its exit status, its
// transcript and its error text. Each test keeps its files in a scratch folder of its own. The
// scenario's path is passed on exactly as it was written, because error messages start with that
// path and the line number, counted from 1 with comment lines included. The malformed scenarios
// come from the source tree instead and share the same helpers.
class NfhostScenario : public ::testing::Test {
 protected:
  // Returns the full path for Run and for the expected messages. The stream closes at the end of
  // its statement, so the file is complete before nfhost opens it.
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = scratch_.Sub(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The scenario goes in front of the extra arguments: {"--show-stores"} becomes --scenario, the
  // path, --show-stores.
  ProgramResult Run(const std::string& path, std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"--scenario", path});
    return nf::test::RunProgram("nfhost", more);
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  nf::test::ScratchFolder scratch_;
};

TEST_F(NfhostScenario, APassingScenarioShowsEachStepAndWhatItSetOff) {
  std::string path = Write("pass.scn",
                           "# a recent file of an account that is not stored\n"
                           "user ann@example.com \"Ann Example\"\n"
                           "file \"Budget.pdf\" application/pdf owner ann@example.com as budget\n"
                           "store set Google-Docs\\RecentFile 1700000000 \"ann@example.com {budget.link}/Budget.pdf\"\n"
                           "click recent \"Budget.pdf\"\n"
                           "expect no request * /\n");
  ProgramResult run = Run(path);
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  const std::string& out = run.out;
  size_t at = 0;
  for (const char* expected :
       {"scenario ", "2: user ann@example.com \"Ann Example\"", "3: file \"Budget.pdf\"", "[emulator] file \"Budget.pdf\" of ann@example.com is ",
        "5: start (before this line)", "[module] KavroInnerPluginNimbusfolio started", "5: click recent \"Budget.pdf\"",
        "[recent] clicked \"ann@example.com https://www.googleapis.com/drive/v2/files/", "6: expect no request * /",
        "[module] unloaded: unload callback returned 1", "passed: every step was done"}) {
    // Each search begins where the last match began, so the texts must come in this order, though
    // others may stand between them.
    size_t found = out.find(expected, at);
    ASSERT_NE(found, std::string::npos) << "in order: " << expected << "\n" << out;
    at = found;
  }
}

TEST_F(NfhostScenario, TheFirstFailingLineIsNamedAndNothingAfterItRuns) {
  std::string path = Write("fail.scn",
                           "start\n"
                           "expect published \"Nimbusfolio Extension HFT\" 1\n"
                           "expect recent \"Nothing.pdf\"\n"
                           "expect published \"No such table\" 1\n"
                           "expect started\n");
  ProgramResult run = Run(path);
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitStatus, 1) << run.out;
  EXPECT_TRUE(Has(run.err, path + ":3: expected recent-file item \"Nothing.pdf\", but the list is empty")) << run.err;
  EXPECT_TRUE(Has(run.out, "   FAILED: expected recent-file item")) << run.out;
  EXPECT_TRUE(Has(run.out, "failed at line 3: ")) << run.out;
  EXPECT_FALSE(Has(run.out, "4: expect published")) << run.out;
  // The host still closes properly.
  EXPECT_TRUE(Has(run.out, "[module] unloaded: unload callback returned 1")) << run.out;
}

TEST_F(NfhostScenario, AFailedDocumentExpectationNamesTheFrameAsTheStepsCountThem) {
  std::string path = Write("frames.scn",
                           "local file \"{work}/doc.pdf\"\n"
                           "new frame\n"
                           "open \"{work}/doc.pdf\"\n"
                           "expect no document \"doc.pdf\"\n");
  ProgramResult run = Run(path);
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitStatus, 1) << run.out;
  EXPECT_TRUE(Has(run.err, path + ":4: expected no open document \"doc.pdf\", but it is open in frame 2")) << run.err;
}

TEST_F(NfhostScenario, AScriptedActionThatCannotBeDoneFailsTheLineThatScriptedIt) {
  // The start-up message about an unreadable account has only OK: "retry" cannot be pressed.
  std::string path = Write("user.scn",
                           "store set Google-Docs\\Sites \"1700000000@bob@example.com\" \"prot1:AAAAAAAAAAAAAAAAAAAAAAAA\"\n"
                           "answer retry\n"
                           "start\n"
                           "expect started\n");
  ProgramResult run = Run(path);
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitStatus, 1) << run.out;
  EXPECT_TRUE(Has(run.err, path + ":2: the user could not answer message box 4")) << run.err;
  EXPECT_TRUE(Has(run.out, "[message box] The saved sign-in of these Google Drive accounts")) << run.out;
  EXPECT_FALSE(Has(run.out, "4: expect started")) << run.out;
}

// One scenario that cannot be parsed: its file name in the malformed folder, the line to be
// blamed, and the text that must follow "path:line: " directly.
struct MalformedFile {
  const char* file;
  int line;
  const char* says;
};

class NfhostMalformedScenario : public NfhostScenario, public ::testing::WithParamInterface<MalformedFile> {};

TEST_P(NfhostMalformedScenario, IsRefusedWithItsLineBeforeAnythingRuns) {
  const std::string path = std::string(NF_SOURCE_DIR) + "/tests/scenarios/malformed/" + GetParam().file;
  ProgramResult run = Run(path);
  ASSERT_TRUE(run.exited) << run.err;
  // Status 2 keeps a scenario that cannot be read as one apart from a step that failed while
  // running, which gives 1.
  EXPECT_EQ(run.exitStatus, 2) << run.out << run.err;
  EXPECT_TRUE(Has(run.err, path + ":" + std::to_string(GetParam().line) + ": " + GetParam().says)) << run.err;
  // Nothing ran: no transcript at all.
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, NfhostMalformedScenario,
    ::testing::Values(MalformedFile{"unknown_step.scn", 4, "the line: expected a step such as start"},
                      MalformedFile{"call_arguments.scn", 5, "call: argument 1 (the entry takes text or null, int"},
                      MalformedFile{"unnamed_item.scn", 3, "{report.link} names nothing"}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so the extension is
      // cut off: "unknown_step.scn" gives "unknown_step".
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

TEST_F(NfhostScenario, AMissingFileOrAWrongOptionIsAUsageProblem) {
  ProgramResult missing = Run(scratch_.Sub("none.scn"));
  ASSERT_TRUE(missing.exited);
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_TRUE(Has(missing.err, "cannot read the scenario " + scratch_.Sub("none.scn"))) << missing.err;

  // The scenario file exists here, so that the clash of the two options is the problem reported
  // and not a missing file.
  ProgramResult both = Run(Write("empty.scn", ""), {"--show-stores"});
  ASSERT_TRUE(both.exited);
  EXPECT_EQ(both.exitStatus, 2);
  EXPECT_TRUE(Has(both.err, "--scenario and --show-stores do not go together")) << both.err;
}

TEST_F(NfhostScenario, NoSecretReachesTheTranscript) {
  // The profile is placed in the scratch folder so that its settings file can be read once the run
  // is over.
  const std::string profile = scratch_.Sub("profile");
  std::string path = Write("secret.scn",
                           "user ann@example.com\n"
                           "account ann@example.com\n"
                           "credentials \"ann\" \"Pw-7hQ2-never-shown\"\n"
                           "start\n"
                           "expect stores \"ann@example.com, last used\"\n");
  ProgramResult run = Run(path, {"--profile", profile});
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  // Secrets are looked for in both outputs together, as a leak on standard error would count just
  // as much.
  const std::string all = run.out + run.err;
  EXPECT_TRUE(Has(run.out, "3: credentials \"ann\" ***")) << run.out;
  EXPECT_FALSE(Has(all, "Pw-7hQ2")) << all;
  // The stored token is in the settings file, protected; neither it nor any token appears in the transcript.
  const std::string settings = ReadWholeFile(profile + "/settings.json");
  // The stored value runs from this mark up to the closing quote. Without the mark there would be
  // nothing to search for and the checks below would prove nothing, so the test stops here.
  size_t mark = settings.find("prot1:");
  ASSERT_NE(mark, std::string::npos) << settings;
  EXPECT_FALSE(Has(all, settings.substr(mark, settings.find('"', mark) - mark))) << all;
  EXPECT_FALSE(Has(all, "prot1:")) << all;
  // Request lines show the emulator's log, whose secret values read REDACTED.
  for (const std::string name : {"access_token=", "refresh_token=", "code=", "client_secret="}) {
    // Visits each occurrence, not just the first. The value starts right after the name: in
    // "code=REDACTED" that is 5 characters on, and the 8 characters there must be the placeholder.
    // A name that does not occur passes.
    for (size_t at = all.find(name); at != std::string::npos; at = all.find(name, at + 1)) {
      EXPECT_EQ(all.compare(at + name.size(), 8, "REDACTED"), 0) << all.substr(at, 40);
    }
  }
  // This word precedes the token in an Authorization header, so the header's value must not be
  // shown either.
  EXPECT_FALSE(Has(all, "Bearer ")) << all;
}

}  // namespace
