// The command line the host hands the module: its switches answer only while the host raises the
// application table's CommandLineReceived handler, by name ignoring case, a bare switch with an empty value.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "host/command_line_switches.h"
#include "host/reference_host.h"
#include "sdk/event_tables.h"
#include "sdk/services/command_line.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::host::CommandSwitch;
using nf::host::ReferenceHost;

struct Seen {
  int32_t has = 0;
  int32_t found = 0;
  std::optional<std::u16string> value;
};
// What the handler saw of each asked switch, as a module reads it through the host's services.
std::map<std::string, Seen> g_seen;
int g_calls = 0;
const char* const kAsked[] = {"CreatorGoogle", "userid", "Name", "gdlogin", "Missing"};

Seen Ask(const std::string& name) {
  ReferenceHost& host = ReferenceHost::Current();
  auto has = reinterpret_cast<HostAppHasCommandSwitch::Function>(
      host.services().Find(HostAppHasCommandSwitch::category, HostAppHasCommandSwitch::selector));
  auto get = reinterpret_cast<HostAppGetCommandSwitchValue::Function>(
      host.services().Find(HostAppGetCommandSwitchValue::category, HostAppGetCommandSwitchValue::selector));
  Seen seen;
  seen.has = has(name.c_str());
  HostWideString handle = host.strings().NewWide(u"stale");
  seen.found = get(name.c_str(), 0, &handle);
  seen.value = host.strings().Wide(handle)->text;
  host.strings().DestroyWide(handle);
  return seen;
}

void OnCommandLine(void*) {
  ++g_calls;
  for (const char* name : kAsked) g_seen[name] = Ask(name);
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_calls = 0;
    nf::host::HostOptions options;
    options.profileFolder = scratch_.Sub("profile");
    host_.emplace(options);
    // A module that registered only an application table; the host calls its handlers like any module's.
    host_->AttachInProcess(nullptr, nullptr, [] {});
    std::memset(table_, 0, sizeof table_);
    const uint32_t size = HostAppEventTable::kSize;
    std::memcpy(table_, &size, sizeof size);
  }
  void RegisterHandler() {
    HostAppEventTable::CommandLineHandler handler = &OnCommandLine;
    std::memcpy(reinterpret_cast<char*>(table_) + HostAppEventTable::CommandLineReceived, &handler, sizeof handler);
    host_->registrations().AddTable("app", table_);
  }

  nf::test::ScratchFolder scratch_;
  std::optional<ReferenceHost> host_;
  uint64_t table_[HostAppEventTable::kSize / 8];
};

TEST_F(CommandLine, SwitchesAnswerWhileTheHandlerRunsAndNotAfter) {
  RegisterHandler();
  ASSERT_TRUE(nf::host::RaiseCommandLine(
      *host_, {CommandSwitch{"CreatorGoogle", u"1EmU42"}, CommandSwitch{"UserID", u"ann@example.com"},
               CommandSwitch{"Name", u"Quarterly report.pdf"}, CommandSwitch{"gdlogin", u""}}));
  EXPECT_EQ(g_calls, 1);
  struct Expected {
    const char* name;
    int32_t present;
    std::u16string value;
  };
  for (const Expected& e : {Expected{"CreatorGoogle", 1, u"1EmU42"}, Expected{"userid", 1, u"ann@example.com"},
                            Expected{"Name", 1, u"Quarterly report.pdf"}, Expected{"gdlogin", 1, u""},
                            Expected{"Missing", 0, u""}}) {
    const Seen& seen = g_seen[e.name];
    EXPECT_EQ(seen.has, e.present) << e.name;
    EXPECT_EQ(seen.found, e.present) << e.name;
    // A handle passed in is refilled, also with nothing for a switch that is not there.
    EXPECT_EQ(seen.value, e.value) << e.name;
  }
  // Outside the handler the host is handing over no command line.
  g_seen.clear();
  OnCommandLine(nullptr);
  EXPECT_EQ(g_seen["CreatorGoogle"].has, 0);
  EXPECT_EQ(g_seen["CreatorGoogle"].value, u"");
}

TEST_F(CommandLine, NothingRunsWithoutAHandlerOrAfterUnload) {
  EXPECT_FALSE(nf::host::RaiseCommandLine(*host_, {CommandSwitch{"gdlogin", u"x"}}));
  RegisterHandler();
  host_->Stop();
  EXPECT_FALSE(nf::host::RaiseCommandLine(*host_, {CommandSwitch{"gdlogin", u"x"}}));
  EXPECT_EQ(g_calls, 0);
  EXPECT_TRUE(host_->commandLine().switches().empty());
}

}  // namespace
