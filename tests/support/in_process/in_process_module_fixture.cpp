#include "tests/support/in_process/in_process_module_fixture.h"

#include "core/first_use.h"
#include "core/host_call.h"
#include "core/plugin_entry.h"

namespace nf::test {

void InProcessModuleTest::MakeHost(nf::host::HostOptions options) {
  UseTestProfile(profile_, options);
  options_ = options;
  host_ = std::make_unique<nf::host::ReferenceHost>(options);
  host_->AttachInProcess(&PlugInMain, &KavroGetPluginSDKVersion, [] {
    // What unloading the module would do: its first-use objects go, and it no longer reaches the host.
    nf::GetFirstUseObjects().DestroyAll();
    g_hftManager = nullptr;
    g_pluginId = nullptr;
  });
}

void InProcessModuleTest::StartModule(nf::host::HostOptions options) {
  if (!host_) MakeHost(options);
  ASSERT_TRUE(host_->Start());
}

TestProfile& InProcessModuleTest::profile() {
  if (!profile_) profile_ = std::make_unique<TestProfile>();
  return *profile_;
}

void InProcessModuleTest::RestartModule() {
  if (host_) host_->Stop();
  host_.reset();
  StartModule(options_);
}

void InProcessModuleTest::TearDown() {
  if (host_) host_->Stop();
  host_.reset();
  EndTestProfile(profile_);
}

}  // namespace nf::test
