/*
 * Attaches the linked module objects to the host instead of loading a file.
 */
#include "tests/support/in_process/linked_module_test.h"

#include "tests/support/in_process/attach_linked_module.h"

namespace nf::test {

void LinkedModuleTest::AttachModule() { AttachLinkedModule(*host_); }

}  // namespace nf::test
