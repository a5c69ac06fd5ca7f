// nfhost --scenario FILE --snapshots DIR: besides the text in the transcript, every dialog and File-page
// snapshot is a PNG in DIR, numbered in the order taken and named in the transcript; a File page's picture
// has the page's size with the place column beside it (a dialog's size is checked in unit_host).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "tests/support/files.h"
#include "tests/support/png_size.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(NfhostSnapshotPictures, EachSnapshotIsAPictureNamedInOrder) {
  nf::test::ScratchFolder scratch;
  const std::string folder = scratch.Sub("pictures");
  const nf::test::ProgramResult run = nf::test::RunProgram(
      "nfhost", {"--scenario", std::string(NF_SOURCE_DIR) + "/tests/scenarios/file_page_places.scn", "--snapshots", folder});
  ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.out << run.err;
  const std::vector<std::string> names = nf::test::FolderEntries(folder);
  ASSERT_GE(names.size(), 2u);
  std::set<std::string> kinds;
  std::map<std::string, std::pair<uint32_t, uint32_t>> sizes;
  for (size_t i = 0; i < names.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%03zu-", i + 1);
    EXPECT_EQ(names[i].rfind(number, 0), 0u) << names[i];
    EXPECT_NE(run.out.find("[picture] " + folder + "/" + names[i]), std::string::npos) << names[i];
    const std::string kind = names[i].substr(4, names[i].rfind('-') - 4);
    const auto size = nf::test::SizeOfPng(nf::test::ReadWholeFile(folder + "/" + names[i]));
    EXPECT_GT(size.first, 0u) << names[i];
    // Each File page the same size; the browse dialog is as tall as its mode (Open, Save As) makes it.
    if (kind == "file-page" && sizes.count(kind)) {
      EXPECT_EQ(sizes[kind], size) << names[i];
    }
    sizes[kind] = size;
    kinds.insert(kind);
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"dialog", "file-page"}));
  // The host's File page window is 1000 by 700, with the place column of 260 beside it.
  EXPECT_EQ(sizes["file-page"], std::make_pair(1260u, 700u));
  EXPECT_NE(sizes["dialog"], sizes["file-page"]);
}

TEST(NfhostSnapshotPictures, TheSwitchesOfARunGoOnlyWithAScenario) {
  const nf::test::ProgramResult run = nf::test::RunProgram("nfhost", {"--snapshots", "/tmp/x"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("--work and --snapshots go with --scenario"), std::string::npos) << run.err;
}

}  // namespace
