// The module's code linked into the test program, started by the reference host as it starts a loaded
// module, so tests can call the module's own functions. Each test starts from fresh first-use objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/reference_host.h"
#include "tests/support/test_profile.h"

namespace nf::test {

class InProcessModuleTest : public ::testing::Test {
 protected:
  void MakeHost(nf::host::HostOptions options = {});
  // MakeHost (when there is no host yet) and the start-up sequence.
  void StartModule(nf::host::HostOptions options = {});
  // Stops the module and the host, then starts a new host on the same profile, as after a restart.
  void RestartModule();
  void TearDown() override;

  // The test's own settings file, data-protection key and scratch space, made by the first MakeHost
  // unless the options name a profile folder.
  TestProfile& profile();

  nf::host::ReferenceHost& host() { return *host_; }
  std::unique_ptr<nf::host::ReferenceHost> host_;
  std::unique_ptr<TestProfile> profile_;
  nf::host::HostOptions options_;
};

}  // namespace nf::test
