// The records of function pointers the host hands to the module at start-up, with their byte offsets,
// and the module's exported entry points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/host_types.h"

// The host's function-table manager. Its second 8-byte field hands out a host service by
// (category, selector, plug-in identifier); callers fetch it anew before every call.
struct HostHftManager {
  void* hostData;
  HostProc (*GetEntry)(int32_t category, int32_t selector, HostPluginId plugin);
};
static_assert(offsetof(HostHftManager, GetEntry) == 8);

struct HostHandshakeInterface;
struct HostSetupInterface;

using HostPluginCallback = int32_t (*)();
using HostHandshakeCallback = int32_t (*)(int32_t version, HostHandshakeInterface* handshake);
using HostSetupCallback = int32_t (*)(int32_t version, HostSetupInterface* setup);

struct HostSetupInterface {
  uint64_t hostData[2];
  void (*SetHandshakeCallback)(HostSetupInterface* self, HostHandshakeCallback callback);
  HostHftManager* (*GetHftManager)();  // takes no arguments at all
  HostPluginId (*GetPluginId)(HostSetupInterface* self);
  void (*SetSdkVersion)(HostSetupInterface* self, int32_t version);
};
static_assert(offsetof(HostSetupInterface, SetHandshakeCallback) == 0x10);
static_assert(offsetof(HostSetupInterface, GetHftManager) == 0x18);
static_assert(offsetof(HostSetupInterface, GetPluginId) == 0x20);
static_assert(offsetof(HostSetupInterface, SetSdkVersion) == 0x28);

struct HostHandshakeInterface {
  uint64_t hostData[3];
  void (*SetNames)(HostHandshakeInterface* self, const char* innerName, const char16_t* title);
  void (*SetExportCallback)(HostHandshakeInterface* self, HostPluginCallback callback);
  void (*SetLoadCallback)(HostHandshakeInterface* self, HostPluginCallback callback);
  void (*SetInitCallback)(HostHandshakeInterface* self, HostPluginCallback callback);
  void (*SetHandshakeEventTable)(HostHandshakeInterface* self, const void* table);
  void (*SetUnloadCallback)(HostHandshakeInterface* self, HostPluginCallback callback);
};
static_assert(offsetof(HostHandshakeInterface, SetNames) == 0x18);
static_assert(offsetof(HostHandshakeInterface, SetExportCallback) == 0x20);
static_assert(offsetof(HostHandshakeInterface, SetLoadCallback) == 0x28);
static_assert(offsetof(HostHandshakeInterface, SetInitCallback) == 0x30);
static_assert(offsetof(HostHandshakeInterface, SetHandshakeEventTable) == 0x38);
static_assert(offsetof(HostHandshakeInterface, SetUnloadCallback) == 0x40);

// The interface version both sides speak.
constexpr int32_t kHostInterfaceVersion = 0x10000;

// Exported by the module with C linkage.
using PlugInMainFunction = int32_t (*)(int32_t* version, HostSetupCallback* setup);
using GetPluginSdkVersionFunction = const char* (*)();
constexpr const char* kPlugInMainName = "PlugInMain";
constexpr const char* kGetPluginSdkVersionName = "KavroGetPluginSDKVersion";
