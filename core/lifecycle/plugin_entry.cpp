#include "core/lifecycle/plugin_entry.h"

#include "core/host/edp_plugin.h"
#include "core/host/host_call.h"
#include "core/lifecycle/event_table.h"
#include "sdk/event_tables.h"
#include "ui/published_entries.h"

HostHft g_extensionHft = nullptr;

namespace {
constexpr int32_t kSdkVersion = 0x0B000000;
constexpr const char* kInnerName = "KavroInnerPluginNimbusfolio";
constexpr const char16_t* kTitle = u"Nimbusfolio";
constexpr const char* kExtensionTableName = "Nimbusfolio Extension HFT";

void HandshakeNoOp() {}

// The host may keep the pointer it is given, so the table lives as long as the module.
const HostEventTableBuffer& HandshakeEventTable() {
  static const HostEventTableBuffer table = [] {
    HostEventTableBuffer t(HostHandshakeEventTable::kSize);
    for (uint32_t offset : HostHandshakeEventTable::kNoOpSlots) {
      t.Set<HostHandshakeEventTable::NoOpHandler>(offset, &HandshakeNoOp);
    }
    t.Set<HostHandshakeEventTable::RecreatePainterHandler>(HostHandshakeEventTable::RecreatePainter, &RecreatePainter);
    t.Set<HostHandshakeEventTable::ForgetClosedFrameHandler>(HostHandshakeEventTable::ForgetClosedFrame,
                                                             &ForgetClosedFrame);
    return t;
  }();
  return table;
}

template <class F>
HostProc AsHostProc(F function) {
  return reinterpret_cast<HostProc>(function);
}
}  // namespace

extern "C" int32_t PlugInMain(int32_t* version, HostSetupCallback* setup) {
  if (version && *version > kHostInterfaceVersion) *version = kHostInterfaceVersion;
  if (setup) *setup = &SetupPlugIn;
  return 1;
}

extern "C" const char* KavroGetPluginSDKVersion() { return "2026.2.0"; }

int32_t SetupPlugIn(int32_t version, HostSetupInterface* setup) {
  if (version != kHostInterfaceVersion || !setup) return 0;
  g_hftManager = setup->GetHftManager();
  g_pluginId = setup->GetPluginId(setup);
  setup->SetSdkVersion(setup, kSdkVersion);
  setup->SetHandshakeCallback(setup, &Handshake);
  return 1;
}

int32_t Handshake(int32_t version, HostHandshakeInterface* handshake) {
  if (version != kHostInterfaceVersion || !handshake) return 0;
  handshake->SetNames(handshake, kInnerName, kTitle);
  handshake->SetExportCallback(handshake, &PublishExtensionTable);
  ImportEdpTable();
  handshake->SetLoadCallback(handshake, &NoOpLoadCallback);
  handshake->SetInitCallback(handshake, &InitPlugIn);
  handshake->SetHandshakeEventTable(handshake, HandshakeEventTable().data());
  handshake->SetUnloadCallback(handshake, &UnloadPlugIn);
  return 1;
}

int32_t PublishExtensionTable() {
  g_extensionHft = CallHost<HostHftNew>(5);
  CallHost<HostHftPublish>(kExtensionTableName, 1, g_extensionHft);
  CallHost<HostHftSetEntry>(g_extensionHft, 0, AsHostProc(&SignInAndOpen));
  CallHost<HostHftSetEntry>(g_extensionHft, 1, AsHostProc(&SignInAndSave));
  CallHost<HostHftSetEntry>(g_extensionHft, 2, AsHostProc(&PickFilesFromDrive));
  CallHost<HostHftSetEntry>(g_extensionHft, 3, AsHostProc(&SaveFileToDrive));
  CallHost<HostHftSetEntry>(g_extensionHft, 4, AsHostProc(&FinishHandedOutFile));
  return 1;
}

int32_t NoOpLoadCallback() { return 1; }
