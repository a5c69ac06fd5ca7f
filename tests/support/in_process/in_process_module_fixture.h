// The module's code linked into the test program, started by the reference host as it starts a loaded
// module, so tests can call the module's own functions. Each test starts from fresh first-use objects.
#pragma once

#include "tests/support/hosted_module_test.h"

namespace nf::test {

class InProcessModuleTest : public HostedModuleTest {
 private:
  void AttachModule() override;
};

}  // namespace nf::test
