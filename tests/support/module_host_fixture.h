// The real module loaded from its file by the reference host, for tests that run it as the host would.
#pragma once

#include "tests/support/hosted_module_test.h"

namespace nf::test {

class ModuleHostTest : public HostedModuleTest {
 private:
  void AttachModule() override;
};

}  // namespace nf::test
