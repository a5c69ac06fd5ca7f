/*
 * Routes the attach step to the module code linked into this program.
 */
#include "tests/support/in_process/in_process_module_fixture.h"

#include "tests/support/in_process/in_process_attach.h"

namespace nf::test {

void InProcessModuleTest::AttachModule() { AttachModuleInProcess(*host_); }

}  // namespace nf::test
