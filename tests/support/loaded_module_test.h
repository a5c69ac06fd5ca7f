// The built module, nimbusfolio.xpn, loaded from its file (dlopen) by the reference host, for tests that
// run it as the host would: only its two exports are reached, and each load starts it afresh.
#pragma once

#include "tests/support/hosted_module_test.h"

namespace nf::test {

class LoadedModuleTest : public HostedModuleTest {
 private:
  void AttachModule() override;
};

}  // namespace nf::test
