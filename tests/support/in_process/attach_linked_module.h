// Attaching the module's objects linked into this program to a reference host, as the host attaches a
// loaded module; shared by LinkedModuleTest and the fuzz targets.
#pragma once

#include "host/reference_host.h"

namespace nf::test {

// At the host's Stop the module's first-use objects go and it no longer reaches the host, as if unloaded.
void AttachLinkedModule(nf::host::ReferenceHost& host);

}  // namespace nf::test
