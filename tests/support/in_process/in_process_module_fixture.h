// The module's code linked into the test program, started by the reference host as it starts a loaded
// module, so tests can call the module's own functions. Each test starts from fresh first-use objects.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/reference_host.h"

namespace nf::test {

class InProcessModuleTest : public ::testing::Test {
 protected:
  void MakeHost(nf::host::HostOptions options = {});
  // MakeHost (when there is no host yet) and the start-up sequence.
  void StartModule(nf::host::HostOptions options = {});
  void TearDown() override;

  nf::host::ReferenceHost& host() { return *host_; }
  std::unique_ptr<nf::host::ReferenceHost> host_;
};

}  // namespace nf::test
