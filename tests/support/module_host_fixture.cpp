#include "tests/support/module_host_fixture.h"

#include "platform/classlib/afxwin.h"
#include "platform/com/com.h"
#include "platform/winsock/winsock.h"

namespace nf::test {

void ModuleHostTest::MakeHost(nf::host::HostOptions options) {
  UseTestProfile(profile_, options);
  options_ = options;
  nf::ResetWinsockCounters();
  nf::ResetComCounters();
  nf::ResetClassLibCounters();
  host_ = std::make_unique<nf::host::ReferenceHost>(options);
  ASSERT_TRUE(host_->Load(NF_MODULE_PATH));
}

void ModuleHostTest::StartModule(nf::host::HostOptions options) {
  if (!host_) MakeHost(options);
  ASSERT_TRUE(host_->Start());
}

TestProfile& ModuleHostTest::profile() {
  if (!profile_) profile_ = std::make_unique<TestProfile>();
  return *profile_;
}

void ModuleHostTest::RestartModule() {
  if (host_) host_->Stop();
  host_.reset();
  StartModule(options_);
}

void ModuleHostTest::TearDown() {
  if (host_) {
    host_->Stop();
    EXPECT_EQ(host_->HandlerCallsAfterUnload(), 0) << "the host called the module after its unload callback";
  }
  host_.reset();
  EndTestProfile(profile_);
}

}  // namespace nf::test
