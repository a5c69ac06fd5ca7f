// What a run shows a person: a heading as a line of its own, and the emulated Drive folder by folder
// with each item's kind, size and path (trashed ones marked), never an item's id.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/scenario/scenario_host.h"
#include "host/scenario/scenario_world.h"
#include "host/scenario/show_steps.h"
#include "host/scenario/transcript.h"

namespace {

using namespace nf::host::scenario;

// Checks the text that a run prints for a reader. The fixture prepares a ScenarioWorld with an
// emulated Drive. One test fills that Drive and compares the whole output of DescribeDrive, while
// the other sends two hand-made steps through a Transcript into a string stream.
class ScenarioShowSteps : public ::testing::Test {
 protected:
  // Prepare answers with a text that is empty on success; a failure here keeps the test body from
  // running.
  void SetUp() override { ASSERT_EQ(world_.Prepare(), ""); }

  // An account is entered in both the emulator and the world's own list, so keep the two calls
  // together.
  void AddUser(const std::string& email) {
    world_.emulator().AddUser(email, email);
    world_.users.push_back(email);
  }

  ScenarioWorld world_{WorldOptions{{}, NF_MODULE_PATH, false, {}, {}}};
};

TEST_F(ScenarioShowSteps, TheDriveIsShownFolderByFolderWithoutIds) {
  nf::emu::DriveEmulator& drive = world_.emulator();
  AddUser("ann@example.com");
  AddUser("bob@example.com");
  const std::string root = drive.RootFolderId("ann@example.com");
  const std::string reports = drive.AddFolder("ann@example.com", root, "Reports");
  const std::string year = drive.AddFolder("ann@example.com", reports, "2024");
  const std::string q1 = drive.AddFile("ann@example.com", year, "Q1.pdf", "application/pdf", "%PDF-1.4 q1");
  drive.AddFile("ann@example.com", root, "Minutes", "application/vnd.google-apps.document", "%PDF-1.4 minutes");
  nf::emu::FileOptions trashed;
  trashed.trashed = true;
  drive.AddFile("ann@example.com", root, "Old.pdf", "application/pdf", "old", trashed);
  drive.AddFile("ann@example.com", root, "notes.txt", "text/plain", "");

  const std::string shown = DescribeDrive(world_);
  // Folders are walked depth first: Reports/2024/Q1.pdf comes before the root's next item. Sizes
  // are the bytes of the content given above, so "%PDF-1.4 q1" counts 11.
  EXPECT_EQ(shown,
            "The emulated Drive:\n"
            "ann@example.com:\n"
            "  folder                      Reports/\n"
            "  folder                      Reports/2024/\n"
            "  PDF           11 bytes      Reports/2024/Q1.pdf\n"
            "  Google Docs   16 bytes      Minutes\n"
            "  PDF           3 bytes       Old.pdf  (in the trash)\n"
            "  text/plain    0 bytes       notes.txt\n"
            "bob@example.com:\n"
            "  (empty)\n");
  for (const std::string& id : {root, reports, year, q1}) EXPECT_EQ(shown.find(id), std::string::npos) << id;
}

TEST_F(ScenarioShowSteps, AHeadingIsALineOfItsOwnWithoutItsStep) {
  UnavailableDocuments documents;
  std::ostringstream out;
  Transcript transcript(out, world_, documents);
  // Step 12 loses its number and the word heading and gains an empty line before it; step 13 keeps
  // its number and words.
  transcript.StepLine(Step{12, "heading \"Open a PDF\"", Heading{"Open a PDF"}});
  transcript.StepLine(Step{13, "show drive", ShowStep{}});
  EXPECT_EQ(out.str(), "\n== Open a PDF ==\n13: show drive\n");
}

}  // namespace
