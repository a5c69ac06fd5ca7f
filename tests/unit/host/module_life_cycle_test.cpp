// The module's life cycle on its own: a made-up module records what the host calls, and in what order;
// the interfaces hand what it gives over to the life cycle, as the host's own do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/module_life_cycle.h"

namespace {

using nf::host::HostOptions;
using nf::host::ModuleLifeCycle;

// State behind the callbacks below. The flag and the two answers choose the step at which a start
// is refused, and calls logs each step in the order it ran.
struct MadeUpModule {
  ModuleLifeCycle* life = nullptr;
  std::vector<std::string> calls;
  bool givesSetup = true;
  int32_t setupAnswer = 1;
  int32_t handshakeAnswer = 1;
};
// The callbacks are plain function pointers with no context argument, so they find the current
// test's module here. It must be set before the life cycle calls anything.
MadeUpModule* g_module = nullptr;

void Called(const std::string& what) { g_module->calls.push_back(what); }

// The comma operator logs the call first and then returns 1, the answer for success, in one
// statement.
int32_t Export() { return Called("export"), 1; }
int32_t Load() { return Called("load"), 1; }
int32_t Init() { return Called("init"), 1; }
int32_t Unload() { return Called("unload"), 1; }

int32_t Handshake(int32_t version, HostHandshakeInterface* handshake) {
  Called("handshake " + std::to_string(version));
  // A refusal comes before any callback is registered, so the life cycle is left without an unload
  // callback in that case.
  if (!g_module->handshakeAnswer) return 0;
  handshake->SetNames(handshake, "InnerName", u"Title");
  handshake->SetExportCallback(handshake, &Export);
  handshake->SetLoadCallback(handshake, &Load);
  handshake->SetInitCallback(handshake, &Init);
  handshake->SetUnloadCallback(handshake, &Unload);
  return 1;
}

// The handshake callback is registered even when the answer is 0. A start that then stops after
// "setup" was therefore stopped by the answer, not by a missing callback.
int32_t Setup(int32_t version, HostSetupInterface* setup) {
  Called("setup " + std::to_string(version));
  setup->SetSdkVersion(setup, 0x0B000000);
  setup->SetHandshakeCallback(setup, &Handshake);
  return g_module->setupAnswer;
}

// Speaks version 0x10000 at most, as the real module does.
int32_t Entry(int32_t* version, HostSetupCallback* setup) {
  // Logged before the version is lowered, so the log shows what the host offered: 0x20000 appears
  // as "entry 131072", while the later steps log 65536.
  Called("entry " + std::to_string(*version));
  if (*version > 0x10000) *version = 0x10000;
  // Without a setup callback the entry still returns 1, so the life cycle has to notice the
  // untouched pointer itself.
  if (g_module->givesSetup) *setup = &Setup;
  return 1;
}

const char* SdkVersion() { return "2026.2.0"; }

// Lambdas without captures convert to the plain function pointers the interface holds, so they
// reach the life cycle through g_module and ignore the interface pointer passed in.
HostSetupInterface SetupInterface() {
  HostSetupInterface setup{};
  setup.SetHandshakeCallback = [](HostSetupInterface*, HostHandshakeCallback callback) {
    g_module->life->SetHandshakeCallback(callback);
  };
  setup.SetSdkVersion = [](HostSetupInterface*, int32_t version) { g_module->life->SetSdkVersion(version); };
  return setup;
}

HostHandshakeInterface HandshakeInterface() {
  HostHandshakeInterface handshake{};
  handshake.SetNames = [](HostHandshakeInterface*, const char* innerName, const char16_t* title) {
    g_module->life->SetNames(innerName, title);
  };
  using Callback = HostPluginCallback;
  handshake.SetExportCallback = [](HostHandshakeInterface*, Callback c) { g_module->life->SetExportCallback(c); };
  handshake.SetLoadCallback = [](HostHandshakeInterface*, Callback c) { g_module->life->SetLoadCallback(c); };
  handshake.SetInitCallback = [](HostHandshakeInterface*, Callback c) { g_module->life->SetInitCallback(c); };
  handshake.SetUnloadCallback = [](HostHandshakeInterface*, Callback c) { g_module->life->SetUnloadCallback(c); };
  return handshake;
}

class ModuleLifeCycleTest : public ::testing::Test {
 protected:
  // The module is wired up before attaching, as the entry and teardown log through g_module.
  // Attaching in process supplies the entry, the version text and the teardown as functions, with
  // no library file involved.
  void SetUp() override {
    module_.life = &life_;
    g_module = &module_;
    life_.AttachInProcess(&Entry, &SdkVersion, [] { Called("teardown"); });
  }
  void TearDown() override {
    // Unloading comes before the pointer is cleared because the teardown function still logs
    // through g_module; the other order would dereference null.
    life_.Unload();
    g_module = nullptr;
  }
  bool Start(const HostOptions& options = {}) { return life_.Start(options, setup_, handshake_); }

  MadeUpModule module_;
  ModuleLifeCycle life_;
  HostSetupInterface setup_ = SetupInterface();
  HostHandshakeInterface handshake_ = HandshakeInterface();
};

TEST_F(ModuleLifeCycleTest, EntriesComeInTheHostsOrderAndTheModuleIsUnloadedOnce) {
  HostOptions options;
  options.interfaceVersion = 0x20000;
  ASSERT_TRUE(Start(options));
  // Setup and handshake get the version the entry wrote back.
  EXPECT_EQ(module_.calls, (std::vector<std::string>{"entry 131072", "setup 65536", "handshake 65536", "export",
                                                     "load", "init"}));
  const nf::host::LifeCycleResults& results = life_.results();
  EXPECT_EQ(results.versionWrittenBack, 0x10000);
  EXPECT_EQ(results.sdkVersionText, "2026.2.0");
  EXPECT_EQ(results.sdkVersion, 0x0B000000);
  EXPECT_EQ(results.innerName, "InnerName");
  EXPECT_EQ(results.title, u"Title");
  EXPECT_TRUE(results.handshakeCallbackSet);
  EXPECT_EQ(results.initResult, 1);
  EXPECT_TRUE(life_.Running());

  module_.calls.clear();
  // Called twice on purpose: the log below holds a single "unload", so the repeat does nothing.
  // The same goes for the two Unload calls and "teardown".
  life_.CallUnloadCallback();
  life_.CallUnloadCallback();
  EXPECT_TRUE(life_.Loaded());
  EXPECT_FALSE(life_.Running()) << "the host may call into the module after its unload callback";
  life_.Unload();
  life_.Unload();
  EXPECT_FALSE(life_.Loaded());
  EXPECT_EQ(module_.calls, (std::vector<std::string>{"unload", "teardown"}));
  EXPECT_EQ(life_.results().unloadResult, 1);
}

TEST_F(ModuleLifeCycleTest, ARefusedStepEndsTheStartThere) {
  struct Case {
    const char* name;
    bool givesSetup;
    int32_t setupAnswer;
    int32_t handshakeAnswer;
    std::vector<std::string> calls;
  };
  // Each case gets one step further than the one before, and none reaches export, load or init.
  const Case cases[] = {
      {"no setup callback", false, 1, 1, {"entry 65536"}},
      {"setup refuses", true, 0, 1, {"entry 65536", "setup 65536"}},
      {"handshake refuses", true, 1, 0, {"entry 65536", "setup 65536", "handshake 65536"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleLifeCycle life;
    // Assigning into module_ keeps g_module valid while emptying the log. The life pointer has to
    // name this round's local object, or the setup and handshake callbacks would be handed to the
    // fixture's life_.
    module_ = MadeUpModule{&life, {}, c.givesSetup, c.setupAnswer, c.handshakeAnswer};
    life.AttachInProcess(&Entry, &SdkVersion, [] { Called("teardown"); });
    EXPECT_FALSE(life.Start({}, setup_, handshake_));
    EXPECT_EQ(module_.calls, c.calls);
    // An empty optional means init never ran, which differs from an init that ran and answered 0.
    EXPECT_FALSE(life.results().initResult.has_value());
    module_.calls.clear();
    life.CallUnloadCallback();
    life.Unload();
    // Without an unload callback the module is still unloaded.
    EXPECT_EQ(module_.calls, std::vector<std::string>{"teardown"});
  }
}

TEST(ModuleLoading, AFileThatDoesNotLoadOrHasNoEntryIsRefused) {
  const std::string bin = NF_BIN_DIR;
  // The first path names a module that isn't there, the second a library that isn't a plug-in
  // module. Both must leave the life cycle unloaded, so that Start refuses as well.
  for (const std::string& path : {bin + "/no-such-module.xpn", bin + "/libnf_com.so"}) {
    SCOPED_TRACE(path);
    ModuleLifeCycle life;
    EXPECT_FALSE(life.Load(path));
    EXPECT_FALSE(life.Loaded());
    HostSetupInterface setup{};
    HostHandshakeInterface handshake{};
    EXPECT_FALSE(life.Start({}, setup, handshake));
  }
}

}  // namespace
