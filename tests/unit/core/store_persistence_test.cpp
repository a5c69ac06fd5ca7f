// Accounts, tokens and recent files across a restart of the host, through the real settings file.
#include <gtest/gtest.h>

#include "core/stores/recent_file_store.h"
#include "core/stores/site_registry.h"
#include "platform/base/utf.h"
#include "platform/dpapi/dpapi.h"
#include "tests/support/debug_output.h"
#include "tests/support/files.h"
#include "tests/support/in_process/linked_module_test.h"
#include "tests/unit/core/store_test_support.h"

namespace {

using nf::test::GoogleRegistry;
using nf::test::ReadWholeFile;

class StorePersistenceTest : public nf::test::LinkedModuleTest {};
using nf::test::SameToken;

// The middle part is distinctive enough to be searched for by itself in the settings file and the
// debugger output.
const std::u16string kToken = u"1//0gSecretRefreshToken-abcdefXYZ";
// Holds no title: AddEntry appends "/report.pdf", which is the form expected after the restart.
const std::u16string kEntry = u"ann@x.com https://www.googleapis.com/drive/v2/files/F1";

TEST_F(StorePersistenceTest, AccountsTokensAndRecentFilesSurviveARestartWithoutATokenInTheClear) {
  StartModule();
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  ASSERT_TRUE(registry.AddSite(u"ann@x.com", kToken));
  ASSERT_TRUE(registry.AddSiteEntry(u"ann@x.com", u"Work/", u"https://x/folder"));
  CRecentFileStore& recent = GetRecentFileStore();
  recent.m_serviceName = u"Google Drive";
  ASSERT_TRUE(recent.AddEntry(kEntry, u"report.pdf", u"", u""));

  RestartModule();
  // Fetched and reloaded after the restart, so the values checked below come from the settings and
  // not from memory.
  CDocStoreSiteInfoRegistry& reloaded = GoogleRegistry();
  EXPECT_TRUE(SameToken(reloaded.GetSiteData(u"ann@x.com"), kToken)) << "the refresh token did not survive";
  ASSERT_EQ(reloaded.m_googleSites.at(u"ann@x.com").m_entries.size(), 1u);
  auto items = host().recentFiles().Items("Google Drive");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].data, kEntry + u"/report.pdf");

  const std::string file = ReadWholeFile(profile().settingsFile());
  // An empty or unreadable file would let both searches below pass without proving anything.
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(file.find(nf::Utf16ToUtf8(kToken)) == std::string::npos) << "the settings file holds the token";
  EXPECT_TRUE(file.find("0gSecretRefreshToken") == std::string::npos) << "the settings file holds the token";
  EXPECT_FALSE(nf::test::DebugOutputHas(host(), "SecretRefreshToken")) << "the debugger output holds the token";
}

TEST_F(StorePersistenceTest, TokensProtectedWithAnotherUsersKeyLoadEmpty) {
  StartModule();
  ASSERT_TRUE(GoogleRegistry().AddSite(u"ann@x.com", kToken));
  host().Stop();
  // The first host is gone before the second opens the same profile.
  host_.reset();
  // Another user's key folder: the stored value cannot be unprotected.
  nf::host::HostOptions options;
  // The same profile folder, so the second host reads the settings the first one wrote.
  options.profileFolder = profile().profileFolder();
  MakeHost(options);
  // Set before the module starts, so that loading the accounts already works with the other key
  // folder.
  nf::SetDataProtectionFolder(profile().scratch.Sub("other-user"));
  StartModule();
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  // The account itself still loads; just its token comes back empty, so one unreadable value does
  // not cost the user the account entry.
  ASSERT_TRUE(registry.m_googleSites.count(u"ann@x.com"));
  EXPECT_TRUE(registry.GetSiteData(u"ann@x.com").empty());
}

}  // namespace
