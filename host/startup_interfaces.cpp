/*
 * Fills the tables of function pointers through which a module talks to the host during start-up.
 * The functions behind them keep no state: each looks up the current host and passes its arguments
 * on to the life cycle, the registrations or the services. A current host must therefore exist
 * whenever the module calls one of them.
 */
#include "host/startup_interfaces.h"

#include "host/reference_host.h"
#include "platform/base/utf.h"

namespace nf::host {

namespace {
// Looked up at each call and not stored, because a plain function pointer has nowhere to carry a
// host.
ReferenceHost& Host() { return ReferenceHost::Current(); }
ModuleLifeCycle& Life() { return Host().moduleLifeCycle(); }

void SetHandshakeCallback(HostSetupInterface*, HostHandshakeCallback callback) {
  Life().SetHandshakeCallback(callback);
}
HostHftManager* GetHftManager() { return Host().manager(); }
HostPluginId GetPluginId(HostSetupInterface*) { return Host().pluginId(); }
void SetSdkVersion(HostSetupInterface*, int32_t version) { Life().SetSdkVersion(version); }

void SetNames(HostHandshakeInterface*, const char* innerName, const char16_t* title) {
  Life().SetNames(innerName, title);
}
void SetExportCallback(HostHandshakeInterface*, HostPluginCallback callback) { Life().SetExportCallback(callback); }
void SetLoadCallback(HostHandshakeInterface*, HostPluginCallback callback) { Life().SetLoadCallback(callback); }
void SetInitCallback(HostHandshakeInterface*, HostPluginCallback callback) { Life().SetInitCallback(callback); }
void SetUnloadCallback(HostHandshakeInterface*, HostPluginCallback callback) { Life().SetUnloadCallback(callback); }
// The host keeps its own copy: the module's table need not outlive the call.
void SetHandshakeEventTable(HostHandshakeInterface*, const void* table) {
  // A null table is ignored, so nothing is registered for it.
  if (table) Host().registrations().AddTable("handshake", table);
}

// Entries go only to a caller that passes the id GetPluginId hands out; another id gets null,
// whatever the category and selector.
HostProc GetEntry(int32_t category, int32_t selector, HostPluginId plugin) {
  ReferenceHost& host = Host();
  if (plugin != host.pluginId()) return nullptr;
  return host.services().Find(category, selector);
}
}  // namespace

// The braces value-initialise the structure first, so a member not assigned here is not left with
// an indeterminate value. The same holds for the two makers below.
HostSetupInterface MakeSetupInterface() {
  HostSetupInterface setup{};
  setup.SetHandshakeCallback = &SetHandshakeCallback;
  setup.GetHftManager = &GetHftManager;
  setup.GetPluginId = &GetPluginId;
  setup.SetSdkVersion = &SetSdkVersion;
  return setup;
}

HostHandshakeInterface MakeHandshakeInterface() {
  HostHandshakeInterface handshake{};
  handshake.SetNames = &SetNames;
  handshake.SetExportCallback = &SetExportCallback;
  handshake.SetLoadCallback = &SetLoadCallback;
  handshake.SetInitCallback = &SetInitCallback;
  handshake.SetHandshakeEventTable = &SetHandshakeEventTable;
  handshake.SetUnloadCallback = &SetUnloadCallback;
  return handshake;
}

HostHftManager MakeManager() {
  HostHftManager manager{};
  manager.GetEntry = &GetEntry;
  return manager;
}

}  // namespace nf::host
