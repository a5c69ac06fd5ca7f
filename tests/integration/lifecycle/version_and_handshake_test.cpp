// The module's entry, setup and handshake as the host calls them.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "tests/support/loaded_module_test.h"

namespace {

using nf::host::HostOptions;
using nf::test::LoadedModuleTest;

// The two optional versions let the host call setup or the handshake with a number other than the
// one agreed at entry. Left empty, they add no override.
struct VersionCase {
  const char* name;
  int32_t offered;
  std::optional<int32_t> setupVersion;
  std::optional<int32_t> handshakeVersion;
  int32_t writtenBack;
  int32_t setupResult;
  int32_t handshakeResult;
};

class VersionTest : public LoadedModuleTest, public ::testing::WithParamInterface<VersionCase> {};

// The entry accepts every offer with result 1 and writes back the lower of the offer and 0x10000:
// 0x20000 comes back as 0x10000, while 0x8000 stays as it is. Refusal is left to setup and the
// handshake.
TEST_P(VersionTest, EntryClampsAndCallbacksAcceptOnlyTheirVersion) {
  const VersionCase& c = GetParam();
  HostOptions options;
  options.interfaceVersion = c.offered;
  options.setupVersion = c.setupVersion;
  options.handshakeVersion = c.handshakeVersion;
  // The host is made and started in separate steps because Start is expected to return false in
  // some cases, and that result is part of the test.
  MakeHost(options);
  bool accepted = host().Start();
  const auto& life = host().lifeCycle();
  EXPECT_EQ(life.entryResult, 1);
  EXPECT_EQ(life.versionWrittenBack, c.writtenBack);
  EXPECT_EQ(life.setupResult, c.setupResult);
  EXPECT_EQ(life.handshakeResult, c.handshakeResult);
  EXPECT_EQ(accepted, c.setupResult == 1 && c.handshakeResult == 1);
  if (c.setupResult == 0) {
    // Refused setup stores and registers nothing.
    EXPECT_FALSE(life.handshakeCallbackSet);
    EXPECT_EQ(life.sdkVersion, 0);
  }
  // A refused setup also has a handshake result of 0, so those cases pass through both blocks. An
  // initResult without a value means initialisation was not called, as opposed to called and
  // failed.
  if (c.handshakeResult == 0) {
    EXPECT_TRUE(host().registrations().tables().empty());
    EXPECT_TRUE(life.innerName.empty());
    EXPECT_FALSE(life.initResult.has_value());
  }
}

// The overrides lie on both sides of the accepted version: 0x10001 is one above it and is refused
// by setup, 0xFFFF is one below it and is refused by the handshake after setup has returned 1.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionTest,
    ::testing::Values(VersionCase{"newer_host_clamped", 0x20000, {}, {}, 0x10000, 1, 1},
                      VersionCase{"same_version", 0x10000, {}, {}, 0x10000, 1, 1},
                      VersionCase{"older_host_kept_and_refused", 0x8000, {}, {}, 0x8000, 0, 0},
                      VersionCase{"setup_with_other_version", 0x10000, 0x10001, {}, 0x10000, 0, 0},
                      VersionCase{"handshake_with_other_version", 0x10000, {}, 0xFFFF, 0x10000, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadedModuleTest, HandshakeGivesNamesSdkVersionAndPublishesFiveEntries) {
  StartModule();
  const auto& life = host().lifeCycle();
  EXPECT_EQ(life.innerName, "KavroInnerPluginNimbusfolio");
  EXPECT_EQ(life.title, u"Nimbusfolio");
  EXPECT_EQ(life.sdkVersion, 0x0B000000);
  EXPECT_EQ(life.sdkVersionText, "2026.2.0");
  EXPECT_EQ(life.exportResult, 1);
  EXPECT_EQ(life.loadResult, 1);

  // The table is found by its name and version 1 together, the same pair the calls in the fault
  // roads use.
  HostHft table = host().registrations().FindPublishedHft("Nimbusfolio Extension HFT", 1);
  ASSERT_NE(table, nullptr);
  const HostHftRec* rec = host().registrations().Hft(table);
  // The size is asserted first, so the loop below cannot pass on an empty list.
  ASSERT_EQ(rec->entries.size(), 5u);
  for (HostProc entry : rec->entries) EXPECT_NE(entry, nullptr);
}

TEST_F(LoadedModuleTest, HandshakeTableAsTheHostReceivesIt) {
  StartModule();
  const nf::host::RegisteredTable* table = host().registrations().FindTable("handshake");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->size, 80u);
  // Slots are eight bytes wide, so offset 40 is index 5 and the 80 bytes hold ten slots. This list
  // and the next cover each slot after the first: seven must be filled and two must stay zero.
  for (uint32_t offset : {8u, 16u, 24u, 32u, 40u, 48u, 64u}) EXPECT_NE(table->slots[offset / 8], 0u) << offset;
  for (uint32_t offset : {56u, 72u}) EXPECT_EQ(table->slots[offset / 8], 0u) << offset;
  // The no-op slots do nothing and change nothing the host can see.
  size_t tablesBefore = host().registrations().tables().size();
  // Offsets 40 and 64 are filled too but are not among the no-op slots, so they are left out of
  // these calls.
  for (uint32_t offset : {8u, 16u, 24u, 32u, 48u}) {
    EXPECT_TRUE(host().CallHandler<HostHandshakeEventTable::NoOpHandler>("handshake", offset).has_value());
  }
  EXPECT_EQ(host().registrations().tables().size(), tablesBefore);
  // The module's own table stays valid after the call, not only the host's copy.
  EXPECT_EQ(HostEventTableSize(table->table), 80u);
}

// Reads the dynamic symbol table of the built module with nm, so an extra exported symbol fails
// the test as surely as a missing one.
TEST(ModuleExports, OnlyTheTwoEntriesAreExported) {
  std::string command = std::string("nm -D --defined-only '") + NF_MODULE_PATH + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[1024];
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    // The symbol name follows the last space: a line ending in "T PlugInMain" gives "PlugInMain"
    // once the line break is trimmed. A line without a space is taken whole, because npos + 1
    // wraps to 0.
    size_t last = text.find_last_of(' ');
    std::string name = text.substr(last + 1);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    names.insert(name);
  }
  // A non-zero status means nm itself failed, and the names gathered would then say nothing about
  // the module.
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(names, (std::set<std::string>{"PlugInMain", "KavroGetPluginSDKVersion"}));
}

}  // namespace
