#include "tests/support/in_process/attach_linked_module.h"

#include "core/host/host_call.h"
#include "core/lifecycle/first_use.h"
#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_entry.h"

namespace nf::test {

void AttachLinkedModule(nf::host::ReferenceHost& host) {
  host.AttachInProcess(&PlugInMain, &KavroGetPluginSDKVersion, [] {
    // What unloading the module would do: its first-use objects go, and it no longer reaches the host.
    nf::GetFirstUseObjects().DestroyAll();
    // Unloading releases the tracked records with the list (their files stay).
    ClearDriveDocList(g_openDriveDocs);
    g_hftManager = nullptr;
    g_pluginId = nullptr;
  });
}

}  // namespace nf::test
