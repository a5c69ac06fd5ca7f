/*
 * Sets the platform counters back before loading the module file, as a later reset would drop what
 * the load counted.
 */
#include "tests/support/loaded_module_test.h"

#include "platform/classlib/afxwin.h"
#include "platform/com/com.h"
#include "platform/winsock/winsock.h"

namespace nf::test {

void LoadedModuleTest::AttachModule() {
  nf::ResetWinsockCounters();
  nf::ResetComCounters();
  nf::ResetClassLibCounters();
  ASSERT_TRUE(host_->Load(NF_MODULE_PATH));
}

}  // namespace nf::test
