// Initialisation outcomes, registration of the host tables, unload and teardown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/afxwin.h"
#include "platform/com/com.h"
#include "platform/winsock/winsock.h"
#include "sdk/services/recent_files.h"
#include "tests/support/debug_output.h"
#include "tests/support/loaded_module_test.h"

namespace {

using nf::host::HostOptions;
using nf::test::LoadedModuleTest;

// Keeps the host's order and any duplicates, so comparing the result with a vector checks which
// tables were registered, how many and in what sequence.
std::vector<std::string> TableKinds(const nf::host::ReferenceHost& host) {
  std::vector<std::string> kinds;
  for (const auto& t : host.registrations().tables()) kinds.push_back(t.kind);
  return kinds;
}

// Tells whether the module asked the host for a given service at least once. The cast is there
// because the count is reached through services() while the helper takes a const host.
bool Looked(const nf::host::ReferenceHost& host, int32_t category, int32_t selector) {
  return const_cast<nf::host::ReferenceHost&>(host).services().LookupCount(category, selector) > 0;
}

// Each case turns off just one of the two conditions, so a failed initialisation can be traced to
// that condition alone.
struct NotReadyCase {
  const char* name;
  bool ribbon;
  bool filePage;
};

class PainterNotReadyTest : public LoadedModuleTest, public ::testing::WithParamInterface<NotReadyCase> {};

// Winsock is started before initialisation gives up, so it must be cleaned up although
// initialisation returned 0. The handshake table and one language handle also exist by then; the
// handle has to be gone after the stop.
TEST_P(PainterNotReadyTest, InitFailsRegistersNothingAndUnloadStillReleases) {
  HostOptions options;
  options.ribbonUi = GetParam().ribbon;
  options.filePagePresent = GetParam().filePage;
  StartModule(options);
  EXPECT_EQ(host().lifeCycle().initResult, 0);
  EXPECT_EQ(TableKinds(host()), std::vector<std::string>{"handshake"});
  EXPECT_EQ(nf::GetWinsockCounters().startups, 1);
  EXPECT_EQ(host().registrations().LiveLangCount(), 1u);

  // The unload callback still runs after a failed initialisation and has to report 1.
  host().Stop();
  EXPECT_EQ(host().lifeCycle().unloadResult, 1);
  EXPECT_EQ(nf::GetWinsockCounters().cleanups, 1);
  EXPECT_EQ(host().registrations().LiveLangCount(), 0u);
  // COM was not initialised on this path, so an uninitialise at unload would be an unmatched call.
  EXPECT_EQ(nf::GetComCounters().initializes, 0);
  EXPECT_EQ(nf::GetComCounters().uninitializes, 0);
  // With no recent-file provider registered there is nothing to unregister, and the unload must
  // not even look up the service for it.
  EXPECT_FALSE(Looked(host(), HostRecentFileUnregisterProvider::category, HostRecentFileUnregisterProvider::selector));
}

// The name field becomes the last part of the test name, as in
// Outcomes/PainterNotReadyTest.InitFailsRegistersNothingAndUnloadStillReleases/classic_interface.
// Names must therefore be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Outcomes, PainterNotReadyTest,
                         ::testing::Values(NotReadyCase{"classic_interface", false, true},
                                           NotReadyCase{"no_file_page", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plug-in switched off by the host reports success, 1, unlike the missing ribbon or File page,
// which report 0. The registered tables are the same in both situations, so the result is what
// tells them apart. Winsock is still cleaned up once, while COM is left alone.
TEST_F(LoadedModuleTest, HostSwitchOffInitSucceedsWithNothingRegistered) {
  HostOptions options;
  options.pluginDisabled = true;
  StartModule(options);
  EXPECT_EQ(host().lifeCycle().initResult, 1);
  EXPECT_EQ(TableKinds(host()), std::vector<std::string>{"handshake"});
  EXPECT_EQ(nf::GetComCounters().initializes, 0);
  EXPECT_EQ(nf::GetClassLibCounters().controlContainerEnabled, 0);
  host().Stop();
  EXPECT_EQ(nf::GetComCounters().uninitializes, 0);
  EXPECT_EQ(nf::GetWinsockCounters().cleanups, 1);
}

TEST_F(LoadedModuleTest, RegisteredInitMakesEveryTableWithItsSize) {
  StartModule();
  EXPECT_EQ(host().lifeCycle().initResult, 1);
  EXPECT_EQ(TableKinds(host()),
            (std::vector<std::string>{"handshake", "place", "app", "filter", "doc", "recent-provider"}));
  // These are the sizes the host recorded at registration. A table that gains or loses a member
  // changes its number here.
  const std::pair<const char*, uint32_t> sizes[] = {{"place", 40},  {"app", 456},            {"filter", 32},
                                                    {"doc", 784},   {"recent-provider", 32}};
  for (auto [kind, size] : sizes) EXPECT_EQ(host().registrations().FindTable(kind)->size, size) << kind;
  // 0x0202 is a request for Winsock 2.2, with the major and minor versions in one byte each.
  EXPECT_EQ(nf::GetWinsockCounters().lastVersion, 0x0202);
  EXPECT_EQ(nf::GetComCounters().initializes, 1);
  EXPECT_EQ(nf::GetClassLibCounters().controlContainerEnabled, 1);
  // The message filter lets the application object pre-translate; nothing of the module's is open.
  MSG message{};
  auto consumed = host().CallHandler<HostMessageFilterTable::PreTranslateHandler>(
      "filter", HostMessageFilterTable::PreTranslate, host().handlerHostArgument(), &message);
  // An empty optional means the handler was not reached, which differs from a handler that ran and
  // returned false. It has to be ruled out before the value is read.
  ASSERT_TRUE(consumed.has_value());
  EXPECT_FALSE(*consumed);
}

// The host keeps its record of a table after the stop, so the test can look back at it. The size
// noted during unregistration must still be 32, the size at registration; a table destroyed or
// cleared beforehand would not reliably show it.
TEST_F(LoadedModuleTest, UnloadUnregistersTheRecentProviderWhileItsTableStillExists) {
  StartModule();
  host().Stop();
  const nf::host::RegisteredTable* provider = host().registrations().FindTable("recent-provider");
  ASSERT_NE(provider, nullptr);
  EXPECT_FALSE(provider->registered);
  EXPECT_EQ(provider->sizeAtUnregistration, 32u);
  EXPECT_EQ(nf::GetComCounters().uninitializes, 1);
  // The painter gives up its place table at teardown.
  EXPECT_EQ(host().registrations().FindTable("place")->sizeAtUnregistration, 40u);
}

// The host options are changed between calls on the same running host, so the handler has to look
// at the ribbon and the File page afresh each time. The answers go false, true, false as the
// ribbon is missing, then present, then the File page is taken away.
TEST_F(LoadedModuleTest, RecreatePainterAfterFailedInitRegistersNothing) {
  HostOptions options;
  options.ribbonUi = false;
  StartModule(options);
  ASSERT_EQ(host().lifeCycle().initResult, 0);
  using Handler = HostHandshakeEventTable::RecreatePainterHandler;
  // Comparing the optional with false also proves that the handler ran, because an empty optional
  // does not equal false.
  EXPECT_EQ(host().CallHandler<Handler>("handshake", HostHandshakeEventTable::RecreatePainter), false);
  host().options().ribbonUi = true;
  EXPECT_EQ(host().CallHandler<Handler>("handshake", HostHandshakeEventTable::RecreatePainter), true);
  host().options().filePagePresent = false;
  EXPECT_EQ(host().CallHandler<Handler>("handshake", HostHandshakeEventTable::RecreatePainter), false);
  // Even the call that returned true must not make up for the failed initialisation: no further
  // table is registered and COM stays untouched.
  EXPECT_EQ(TableKinds(host()), std::vector<std::string>{"handshake"});
  EXPECT_EQ(nf::GetComCounters().initializes, 0);
}

// The counts are read after the stop because some handles are meant to live while the module runs,
// such as the language handle. Live counts reveal handles not given back, and the misuse counts
// reveal handles used wrongly.
TEST_F(LoadedModuleTest, NoHostHandleLeakedOrMisusedAfterTeardown) {
  StartModule();
  host().Stop();
  EXPECT_EQ(host().strings().LiveByteCount(), 0u);
  EXPECT_EQ(host().strings().LiveWideCount(), 0u);
  EXPECT_EQ(host().strings().Misuses(), 0);
  EXPECT_EQ(host().registrations().LiveLangCount(), 0u);
  EXPECT_EQ(host().registrations().LangMisuses(), 0);
  EXPECT_TRUE(host().services().UnknownRequests().empty());
}

TEST_F(LoadedModuleTest, TeardownReleasesFirstUseObjectsNewestFirstThenLoadTimeValues) {
  StartModule();
  host().Stop();
  std::vector<std::string> lines;
  for (const std::string& line : nf::test::DebugLines(host())) {
    // Searching backwards from position 0 can match only at the start of a line, so this keeps
    // lines beginning with the prefix and drops other debug output.
    if (line.rfind("Nimbusfolio: ", 0) == 0) lines.push_back(line);
  }
  // The whole sequence is compared, so a changed order fails just as a missing line does. The
  // plug-in state is the last of the first-use objects to go, and the load-time values follow it.
  EXPECT_EQ(lines, (std::vector<std::string>{"Nimbusfolio: released string localisation handle\n",
                                             "Nimbusfolio: released recent-file store\n",
                                             // The painter goes first: it is attached to the store.
                                             "Nimbusfolio: released File-page painter\n",
                                             "Nimbusfolio: released places store\n",
                                             "Nimbusfolio: released plug-in state\n",
                                             "Nimbusfolio: load-time values released\n"}));
}

// The host itself turns the call away: the result is empty, and the single attempt made here is
// counted.
TEST_F(LoadedModuleTest, NoHandlerIsCalledAfterTheUnloadCallback) {
  StartModule();
  host().Stop();
  auto result = host().CallHandler<HostHandshakeEventTable::RecreatePainterHandler>(
      "handshake", HostHandshakeEventTable::RecreatePainter);
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(host().HandlerCallsAfterUnload(), 1);
  host_.reset();  // the guard was exercised on purpose
}

TEST_F(LoadedModuleTest, EachLoadStartsAfresh) {
  StartModule();
  host().Stop();
  // Loads the module again into the same host, and Start needs that load to have succeeded. The
  // counters below span both loads, so 2 means one call for each.
  ASSERT_TRUE(host().Load(NF_MODULE_PATH));
  ASSERT_TRUE(host().Start());
  EXPECT_EQ(host().lifeCycle().initResult, 1);
  // A second plug-in state was made: the first one went with the first unload.
  EXPECT_EQ(nf::GetClassLibCounters().initInstanceCalls, 2);
  EXPECT_EQ(nf::GetComCounters().initializes, 2);
}

}  // namespace
