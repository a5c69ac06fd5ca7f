// Function tables of other plug-ins that the module uses. Their entries take and fill wide-string
// handles; a handle passed by value is a copy that the called entry releases.
#pragma once

#include <cstdint>

#include "sdk/host_types.h"

// The host's account plug-in.
namespace AccountPluginTable {
constexpr const char* kName = "login";
constexpr int32_t kVersion = 103;
constexpr const char16_t* kInnerName = u"KavroInnerPluginKavroAccountManagement";
constexpr int32_t GetKeyPartsEntry = 0;
constexpr int32_t GetKeyEntry = 26;
constexpr int32_t GetKeyFallbackEntry = 28;
constexpr int32_t GetCloudConfigEntry = 42;
// (key, out a, out b)
using GetKeyParts = void (*)(HostWideString key, HostWideString outA, HostWideString outB);
// (out key)
using GetKey = void (*)(HostWideString outKey);
// (key, a, configuration key: all three by value; out value)
using GetCloudConfig = void (*)(HostWideString key, HostWideString a, HostWideString configKey, HostWideString outValue);
}  // namespace AccountPluginTable

// The enterprise data-protection plug-in.
namespace EdpPluginTable {
constexpr const char* kName = "Edp Extension HFT";
constexpr int32_t kVersion = 1;
// Each entry takes one wide string by value; entries 0 and 1 answer in the low byte of their result.
using Entry = uint32_t (*)(HostWideString text);
constexpr int32_t UploadCheckEntry = 0;
constexpr int32_t SiteCheckEntry = 1;
constexpr int32_t ProtectFileEntry = 2;
}  // namespace EdpPluginTable
