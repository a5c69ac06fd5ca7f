// nfhost and its profile folder: one host at a time on a profile, and --show-stores only reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/profile_lock.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/settings_text.h"

namespace {

using nf::host::ProfileLock;
using nf::test::FolderEntries;
using nf::test::ProgramResult;
using nf::test::ReadWholeFile;

// Runs nfhost as a child process on a scratch profile while the test itself may hold the profile's
// lock, so both sides of the one-host rule show. A test writes settings.json, takes the lock where
// it plays the running host, and only then lists the folder, so that whatever the lock puts there
// belongs to the state before. After nfhost has run with one switch, the listing and the settings
// text must be what they were.
class NfhostProfile : public ::testing::Test {
 protected:
  std::string Profile() const { return scratch_.Sub("profile"); }
  std::string SettingsFile() const { return Profile() + "/settings.json"; }
  // The folder has to exist first, as a file stream creates no folders. The stream is a temporary,
  // so the text is flushed and closed before nfhost can read it.
  void WriteSettings(const std::string& text) {
    std::filesystem::create_directories(Profile());
    std::ofstream(SettingsFile()) << text;
  }
  // What it printed on both outputs, with how it ended.
  struct Run {
    ProgramResult result;
    std::string output;
  };
  Run Nfhost(const std::string& argument) const {
    ProgramResult result = nf::test::RunProgram("nfhost", {"--profile", Profile(), argument});
    // Joined before the result is moved from below; errors follow the whole of standard output, so
    // positions in the text tell nothing about timing.
    std::string output = result.out + result.err;
    return {std::move(result), std::move(output)};
  }
  nf::test::ScratchFolder scratch_;
};

TEST_F(NfhostProfile, ASecondHostOnTheProfileSaysSoAndLeavesItAlone) {
  const std::string settings = nf::test::TwoAccountsWith("");
  WriteSettings(settings);
  // This process holds the profile as a running host does.
  ProfileLock running;
  ASSERT_EQ(running.Acquire(Profile()), ProfileLock::Result::kLocked);
  const auto before = FolderEntries(Profile());

  Run second = Nfhost("--describe");
  ASSERT_TRUE(second.result.exited) << second.output;
  EXPECT_NE(second.result.exitStatus, 0) << second.output;
  // The holder is this test process, so the message must carry its own process number.
  EXPECT_NE(second.output.find("is in use by another nfhost (process " + std::to_string(getpid()) + ")"),
            std::string::npos)
      << second.output;
  // --describe prints this word for a loaded module; its absence shows that the second host
  // stopped before describing one.
  EXPECT_EQ(second.output.find("Plug-in"), std::string::npos) << second.output;
  EXPECT_EQ(FolderEntries(Profile()), before);
  EXPECT_EQ(ReadWholeFile(SettingsFile()), settings);

  // Released by hand, as the object lives to the end of the test. The same command now succeeds,
  // so the lock alone was the obstacle.
  running.Release();
  Run alone = Nfhost("--describe");
  EXPECT_EQ(alone.result.exitStatus, 0) << alone.output;
  EXPECT_NE(alone.output.find("bob@example.com, last used"), std::string::npos) << alone.output;
}

TEST_F(NfhostProfile, ShowStoresReadsBesideARunningHostAndReportsDamageWithoutTouchingIt) {
  struct Case {
    const char* name;
    std::string settings;
    bool hostRunning;
    const char* report;
    bool accountsShown;
  };
  const Case cases[] = {
      {"one odd value", nf::test::TwoAccountsWith("[\"1700000003@cy@example.com\", 42],"), false,
       "at start: the settings file holds entries of the wrong kind, left out: value 2 of key "
       "\"Google-Docs\\Sites\" is not a name and a text",
       true},
      {"one odd value beside a host", nf::test::TwoAccountsWith("[\"x\", {}],"), true,
       "at start: the settings file holds entries of the wrong kind", true},
      {"damaged", "{\"format\": \"nfhost-settings\", \"keys\": [{\"path\"", true,
       "at start: the settings file is damaged; it was left as it is", false},
  };
  for (const Case& c : cases) {
    // Each case starts without a profile folder, so no file of the case before gets into the
    // listing.
    std::filesystem::remove_all(Profile());
    WriteSettings(c.settings);
    std::ofstream(Profile() + "/.settings.json.AbCdEf") << "a running host's write";
    ProfileLock running;
    if (c.hostRunning) {
      ASSERT_EQ(running.Acquire(Profile()), ProfileLock::Result::kLocked);
    }
    const auto before = FolderEntries(Profile());

    Run show = Nfhost("--show-stores");
    EXPECT_EQ(show.result.exitStatus, 0) << c.name << "\n" << show.output;
    EXPECT_NE(show.output.find(c.report), std::string::npos) << c.name << "\n" << show.output;
    for (const char* account : {"ann@example.com, last used", "bob@example.com, last used"}) {
      // Compares both ways: the two accounts must appear beside an odd value, and neither may
      // appear when the file is cut short.
      EXPECT_EQ(show.output.find(account) != std::string::npos, c.accountsShown) << c.name << "\n" << show.output;
    }
    // Nothing renamed, written, created or cleared, and the running host keeps its lock.
    EXPECT_EQ(FolderEntries(Profile()), before) << c.name;
    EXPECT_EQ(ReadWholeFile(SettingsFile()), c.settings) << c.name;
    if (c.hostRunning) {
      // A second lock object in this same process is refused too, which proves that the first is
      // still held.
      ProfileLock other;
      EXPECT_EQ(other.Acquire(Profile()), ProfileLock::Result::kInUse) << c.name;
    }
  }
}

}  // namespace
