// The configuration set chosen by the host's edition, the configuration file, and the Google scope from
// the account plug-in's cloud configuration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/host/account_plugin.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/configuration.h"
#include "tests/support/debug_output.h"
#include "tests/support/in_process/linked_module_test.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::host::AccountPluginSettings;
using nf::host::HostOptions;
using nf::test::DebugOutputHas;
using nf::test::LinkedModuleTest;

// name becomes the test's suffix; expectedClientId is the id without the m_clientIdSuffix part.
struct EditionCase {
  const char* name;
  const char* productName;
  const char16_t* expectedClientId;
};

class EditionTest : public LinkedModuleTest, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(EditionTest, ProductNamePicksTheSet) {
  HostOptions options;
  options.productName = GetParam().productName;
  StartModule(options);
  EXPECT_EQ(theApp.m_googleClientId, GetParam().expectedClientId);
  EXPECT_EQ(theApp.m_clientIdSuffix, u".apps.googleusercontent.com");
  EXPECT_EQ(theApp.m_refreshRedirectUrl, u"https://www.kavro.com");
  EXPECT_EQ(theApp.m_refreshRedirectUrl.size(), 21u);
  EXPECT_EQ(theApp.m_signInRelayUrl.size(), 44u);
  EXPECT_EQ(theApp.m_googleClientSecret.size(), 24u);
}

constexpr const char16_t* kSetA = u"104711223344-q7n2k9c4w1x8m5b3v6z0p2r4t7y9u1e3";
constexpr const char16_t* kSetB = u"104711223345-h3j5k7l9m2n4p6q8r1s3t5v7w9x2y4z6";

// Only the exact name Kavro Orrindesk gives set B here; another product, an empty name and the
// same name in lower case give set A, so letter case counts.
INSTANTIATE_TEST_SUITE_P(Editions, EditionTest,
                         ::testing::Values(EditionCase{"editor", "Kavro Orrindesk", kSetB},
                                           EditionCase{"reader", "Kavro Orrinview", kSetA},
                                           EditionCase{"empty", "", kSetA},
                                           EditionCase{"other_case", "kavro orrindesk", kSetA}),
                         [](const auto& info) { return std::string(info.param.name); });

class ConfigurationFileTest : public LinkedModuleTest {
 protected:
  // The variable belongs to the process, so it is unset here; a later test would otherwise read
  // this test's file.
  void TearDown() override {
    unsetenv("NIMBUSFOLIO_CONF");
    LinkedModuleTest::TearDown();
  }

  nf::test::ScratchFolder scratch_;
};

// An unreadable file does not stop the start: initResult is still 1, the three values stay empty,
// and a warning names the path.
TEST_F(ConfigurationFileTest, MissingFileIsReportedAndLeavesTheClientSettingsEmpty) {
  setenv("NIMBUSFOLIO_CONF", "/nonexistent/nimbusfolio.conf", 1);
  StartModule();
  EXPECT_EQ(host().lifeCycle().initResult, 1);
  EXPECT_TRUE(theApp.m_googleClientId.empty());
  EXPECT_TRUE(theApp.m_googleClientSecret.empty());
  EXPECT_TRUE(theApp.m_signInRelayUrl.empty());
  EXPECT_TRUE(
      DebugOutputHas(host(), "Nimbusfolio: warning: cannot read the configuration file /nonexistent/nimbusfolio.conf"));
}

TEST_F(ConfigurationFileTest, FileNamedByTheEnvironmentIsReadAndMissingKeysReported) {
  std::string path = scratch_.Sub("partial.conf");
  std::ofstream(path) << "# partial\n[set.A]\nclient_id = 000000000001-abc\n  client_secret=s3cret \nrelay\n[shared]\n";
  setenv("NIMBUSFOLIO_CONF", path.c_str(), 1);
  StartModule();
  EXPECT_EQ(theApp.m_googleClientId, u"000000000001-abc");
  EXPECT_EQ(theApp.m_googleClientSecret, u"s3cret");
  EXPECT_TRUE(theApp.m_signInRelayUrl.empty());
  EXPECT_TRUE(DebugOutputHas(host(), "Nimbusfolio: warning: the configuration has no relay_url in [set.A]"));
  EXPECT_TRUE(
      DebugOutputHas(host(), "Nimbusfolio: warning: line 5 of the configuration file " + path + " is not a setting"));
}

// A mark left on the first line would hide the [set.A] heading and lose the three values under it.
// The lines end in CR LF, so the expected values also show that the CR is cut off.
TEST_F(ConfigurationFileTest, ByteOrderMarkAtTheStartIsSkipped) {
  std::string path = scratch_.Sub("marked.conf");
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF[set.A]\r\nclient_id = 000000000001-abc\r\nclient_secret = s\r\n"
                                            "relay_url = https://relay.example\r\n";
  setenv("NIMBUSFOLIO_CONF", path.c_str(), 1);
  StartModule();
  EXPECT_EQ(theApp.m_googleClientId, u"000000000001-abc");
  EXPECT_EQ(theApp.m_googleClientSecret, u"s");
  EXPECT_EQ(theApp.m_signInRelayUrl, u"https://relay.example");
  EXPECT_FALSE(DebugOutputHas(host(), "[set.A]"));
  EXPECT_FALSE(DebugOutputHas(host(), "not a setting"));
}

// With no cloud value to read, the start falls back to the Drive scope, 37 characters long.
TEST_F(LinkedModuleTest, ScopeDefaultsWithoutTheAccountPlugin) {
  StartModule();
  EXPECT_EQ(theApp.m_googleScope, u"https://www.googleapis.com/auth/drive");
  EXPECT_EQ(theApp.m_googleScope.size(), 37u);
  // Looking for the key asked the host to load the account plug-in once.
  EXPECT_EQ(host().plugins().loadRequests(), std::vector<std::u16string>{u"KavroInnerPluginKavroAccountManagement"});
}

TEST_F(LinkedModuleTest, ScopeComesFromTheCloudConfigurationOfTheAccountKey) {
  // The host is made first because the plug-in must be installed before StartModule, which reads
  // the scope.
  MakeHost();
  AccountPluginSettings account;
  account.key = u"user-7";
  account.cloudConfig[u"vtz_google_driver_scope"] = u"https://www.googleapis.com/auth/drive.file";
  host().plugins().InstallAccountPlugin(account);
  StartModule();
  EXPECT_EQ(theApp.m_googleScope, u"https://www.googleapis.com/auth/drive.file");
  // The table was there from the start, so no load was needed.
  EXPECT_TRUE(host().plugins().loadRequests().empty());
  // Stop comes before the counts, since the module may hold handles until it ends.
  host().Stop();
  // The entry released its by-value copies, the module its own handles.
  EXPECT_EQ(host().strings().LiveWideCount(), 0u);
  EXPECT_EQ(host().strings().Misuses(), 0);
}

TEST_F(LinkedModuleTest, AccountTableAppearingOnlyAfterLoadIsFoundOnTheSecondLook) {
  MakeHost();
  AccountPluginSettings account;
  account.publishedAtStart = false;
  account.key = u"late";
  account.cloudConfig[u"vtz_google_driver_scope"] = u"scope-late";
  host().plugins().InstallAccountPlugin(account);
  StartModule();
  // One request is enough: the first look finds no table, the load publishes it, the second look
  // reads it.
  EXPECT_EQ(host().plugins().loadRequests().size(), 1u);
  EXPECT_EQ(theApp.m_googleScope, u"scope-late");
}

TEST_F(LinkedModuleTest, EmptyFirstKeyAsksTheSecondEntry) {
  MakeHost();
  AccountPluginSettings account;
  account.fallbackKey = u"second";
  account.cloudConfig[u"vtz_google_driver_scope"] = u"";
  host().plugins().InstallAccountPlugin(account);
  StartModule();
  // key is left unset, so the answer comes from fallbackKey.
  EXPECT_EQ(GetAccountKey(), u"second");
  // An empty value means the default scope.
  EXPECT_EQ(theApp.m_googleScope, kDefaultGoogleScope);
}

TEST_F(LinkedModuleTest, TableWithTooFewEntriesCountsAsAbsent) {
  MakeHost();
  AccountPluginSettings account;
  account.key = u"short";
  // A value no check expects: had the short table been used, the scope would be never-read instead
  // of the default.
  account.cloudConfig[u"vtz_google_driver_scope"] = u"never-read";
  account.entryCount = 27;  // entries 28 and 42 are missing
  host().plugins().InstallAccountPlugin(account);
  StartModule();
  EXPECT_EQ(theApp.m_googleScope, kDefaultGoogleScope);
  EXPECT_EQ(QueryCloudConfig(u"short", "vtz_google_driver_scope"), u"");
  EXPECT_EQ(GetAccountKeySecondary(), u"");
}

}  // namespace
