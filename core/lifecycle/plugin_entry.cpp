/*
 * Introduces the module to the host in stages, each handing over the callbacks for the next.
 * PlugInMain gives the host SetupPlugIn, which stores the function-table manager and plug-in id
 * and registers Handshake; Handshake registers the export, load, init and unload callbacks. Setup
 * and handshake return 0 on a wrong version or a null interface, before touching anything. The
 * export callback publishes the table through which other callers reach the sign-in, pick and save
 * functions.
 */
#include "core/lifecycle/plugin_entry.h"

#include "core/host/edp_plugin.h"
#include "core/host/host_call.h"
#include "core/lifecycle/event_table.h"
#include "sdk/event_tables.h"
#include "sdk/extension_table.h"
#include "ui/published_entries.h"

HostHft g_extensionHft = nullptr;

namespace {
constexpr int32_t kSdkVersion = 0x0B000000;
constexpr const char* kInnerName = "KavroInnerPluginNimbusfolio";
constexpr const char16_t* kTitle = u"Nimbusfolio";

void HandshakeNoOp() {}

// The host may keep the pointer it is given, so the table lives as long as the module.
const HostEventTableBuffer& HandshakeEventTable() {
  // Built on the first call and reused afterwards, so the address stays the same for every
  // handshake.
  static const HostEventTableBuffer table = [] {
    HostEventTableBuffer t(HostHandshakeEventTable::kSize);
    for (uint32_t offset : HostHandshakeEventTable::kNoOpSlots) {
      t.Set<HostHandshakeEventTable::NoOpHandler>(offset, &HandshakeNoOp);
    }
    // Set after the no-op slots, so the real handler wins wherever an offset is in both.
    t.Set<HostHandshakeEventTable::RecreatePainterHandler>(HostHandshakeEventTable::RecreatePainter, &RecreatePainter);
    t.Set<HostHandshakeEventTable::ForgetClosedFrameHandler>(HostHandshakeEventTable::ForgetClosedFrame,
                                                             &ForgetClosedFrame);
    return t;
  }();
  return table;
}

// Each entry is set under the signature callers declare (sdk/extension_table.h).
template <class Signature>
void SetExtensionEntry(int32_t index, Signature function) {
  // The cast removes the function's type, so from here on the compiler cannot notice an entry that
  // differs from what its callers expect.
  CallHost<HostHftSetEntry>(g_extensionHft, index, reinterpret_cast<HostProc>(function));
}
}  // namespace

extern "C" int32_t PlugInMain(int32_t* version, HostSetupCallback* setup) {
  // A newer host is brought down to this module's version. A lower number is left as it is, and
  // SetupPlugIn accepts nothing but an exact match.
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
  // Stored first, because SetExtensionEntry reaches the table through this global.
  g_extensionHft = CallHost<HostHftNew>(ExtensionTable::kEntryCount);
  CallHost<HostHftPublish>(ExtensionTable::kName, ExtensionTable::kVersion, g_extensionHft);
  // Naming the signature makes the compiler check the function against the declared entry type
  // before SetExtensionEntry casts it away. Index and signature must be changed together.
  SetExtensionEntry<ExtensionTable::SignInAndOpen>(ExtensionTable::SignInAndOpenEntry, &SignInAndOpen);
  SetExtensionEntry<ExtensionTable::SignInAndSave>(ExtensionTable::SignInAndSaveEntry, &SignInAndSave);
  SetExtensionEntry<ExtensionTable::PickFiles>(ExtensionTable::PickFilesEntry, &PickFilesFromDrive);
  SetExtensionEntry<ExtensionTable::SaveFile>(ExtensionTable::SaveFileEntry, &SaveFileToDrive);
  SetExtensionEntry<ExtensionTable::FinishHandedOutFile>(ExtensionTable::FinishHandedOutFileEntry,
                                                         &FinishHandedOutFile);
  return 1;
}

int32_t NoOpLoadCallback() { return 1; }
