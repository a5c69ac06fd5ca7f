// The module's objects linked into the test program (no .xpn is loaded), started by the reference host
// as it starts a loaded module, so tests can call the module's own functions. Each test starts from
// fresh first-use objects.
#pragma once

#include "tests/support/hosted_module_test.h"

namespace nf::test {

class LinkedModuleTest : public HostedModuleTest {
 private:
  void AttachModule() override;
};

}  // namespace nf::test
