// The data-protection plug-in's table, imported once in the handshake.
#include <gtest/gtest.h>

#include "core/host/edp_plugin.h"
#include "core/lifecycle/globals.h"
#include "tests/support/in_process/linked_module_test.h"

namespace {

using nf::host::EdpPluginSettings;
using nf::test::LinkedModuleTest;

// Starts the module against a host whose data-protection table is absent, complete, late or short,
// and checks what ends up in the three global entry pointers. The host must be set up before
// StartModule, since the pointers are filled during start-up and a table installed afterwards is
// not picked up.
TEST_F(LinkedModuleTest, AbsentTableLeavesTheEntriesNull) {
  StartModule();
  EXPECT_EQ(g_edpUploadCheck, nullptr);
  EXPECT_EQ(g_edpSiteCheck, nullptr);
  EXPECT_EQ(g_edpProtectFile, nullptr);
}

TEST_F(LinkedModuleTest, PresentTableIsCalledWithCopiesThatItReleases) {
  MakeHost();
  EdpPluginSettings edp;
  edp.uploadAllowed = false;
  edp.siteProtected = true;
  host().plugins().InstallEdpPlugin(edp);
  StartModule();
  ASSERT_NE(g_edpUploadCheck, nullptr);
  ASSERT_NE(g_edpSiteCheck, nullptr);
  ASSERT_NE(g_edpProtectFile, nullptr);
  EXPECT_FALSE(CallEdpCheck(g_edpUploadCheck, g_driveSiteHost));  // 0x100: only the low byte counts
  EXPECT_TRUE(CallEdpCheck(g_edpSiteCheck, g_driveSiteHost));
  CallEdpProtect(g_edpProtectFile, u"/tmp/a.pdf");
  const auto& calls = host().plugins().calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].arguments, std::vector<std::u16string>{u"drive.google.com"});
  EXPECT_EQ(calls[2].arguments, std::vector<std::u16string>{u"/tmp/a.pdf"});
  // The entries receive copies of the strings and release them themselves, so a copy left over
  // would show as a live wide string here.
  EXPECT_EQ(host().strings().Misuses(), 0);
  EXPECT_EQ(host().strings().LiveWideCount(), 0u);
}

TEST_F(LinkedModuleTest, TablePublishedAfterTheHandshakeIsNotSeen) {
  StartModule();
  host().plugins().InstallEdpPlugin({});
  EXPECT_EQ(g_edpUploadCheck, nullptr);
}

TEST_F(LinkedModuleTest, MissingEntriesOfAShortTableStayNull) {
  MakeHost();
  EdpPluginSettings edp;
  // Two entries reach as far as the site check but not the protect call, so only the pointer past
  // the table's end must stay null.
  edp.entryCount = 2;
  host().plugins().InstallEdpPlugin(edp);
  StartModule();
  EXPECT_NE(g_edpSiteCheck, nullptr);
  EXPECT_EQ(g_edpProtectFile, nullptr);
}

}  // namespace
