/*
 * Loads the module file only after the platform counters are reset, so counts made during the load
 * are kept.
 */
#include "tests/support/module_host_fixture.h"

#include "platform/classlib/afxwin.h"
#include "platform/com/com.h"
#include "platform/winsock/winsock.h"

namespace nf::test {

void ModuleHostTest::AttachModule() {
  nf::ResetWinsockCounters();
  nf::ResetComCounters();
  nf::ResetClassLibCounters();
  ASSERT_TRUE(host_->Load(NF_MODULE_PATH));
}

}  // namespace nf::test
