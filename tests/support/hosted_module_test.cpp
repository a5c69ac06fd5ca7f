/*
 * Runs one host per test on a profile that outlives it: the host is made, the module attached,
 * then started, and at the end both are taken down before the profile.
 */
#include "tests/support/hosted_module_test.h"

namespace nf::test {

void HostedModuleTest::MakeHost(nf::host::HostOptions options) {
  UseTestProfile(profile_, options);
  options_ = options;
  host_ = std::make_unique<nf::host::ReferenceHost>(options);
  AttachModule();
}

void HostedModuleTest::StartModule(nf::host::HostOptions options) {
  // A host already made by MakeHost keeps its own options; the ones given here are then ignored.
  if (!host_) MakeHost(options);
  ASSERT_TRUE(host_->Start());
}

TestProfile& HostedModuleTest::profile() {
  if (!profile_) profile_ = std::make_unique<TestProfile>();
  return *profile_;
}

void HostedModuleTest::RestartModule() {
  if (host_) host_->Stop();
  host_.reset();
  StartModule(options_);
}

void HostedModuleTest::TearDown() {
  if (host_) {
    host_->Stop();
    // Read after Stop but before the reset destroys the counter's host.
    EXPECT_EQ(host_->HandlerCallsAfterUnload(), 0) << "the host called the module after its unload callback";
  }
  host_.reset();
  EndTestProfile(profile_);
}

}  // namespace nf::test
