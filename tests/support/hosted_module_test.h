// A reference host with the module attached, started as the host starts it, with the test's own
// profile. Subclasses choose how the module is attached: LoadedModuleTest loads the built .xpn,
// LinkedModuleTest (tests/support/in_process/) runs the module's objects linked into the test program.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/reference_host.h"
#include "tests/support/test_profile.h"

namespace nf::test {

class HostedModuleTest : public ::testing::Test {
 protected:
  // Makes the host with these options and attaches the module; Start() is left to the test.
  void MakeHost(nf::host::HostOptions options = {});
  // MakeHost with the given options (if no host yet), then the start-up sequence; asserts it was accepted.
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

 private:
  virtual void AttachModule() = 0;
};

}  // namespace nf::test
