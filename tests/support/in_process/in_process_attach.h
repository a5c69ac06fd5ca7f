// Attaching the module's code linked into this program to a reference host, as the host attaches a
// loaded module; shared by the in-process test fixtures and the fuzz targets.
#pragma once

#include "host/reference_host.h"

namespace nf::test {

// At the host's Stop the module's first-use objects go and it no longer reaches the host, as if unloaded.
void AttachModuleInProcess(nf::host::ReferenceHost& host);

}  // namespace nf::test
