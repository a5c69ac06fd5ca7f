// Family 20, the host's settings store: a tree of keys ("\" separates the levels of a key path) holding
// named string values. Selectors: see sdk/services/recent_files.h.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostSettingsCountValues, 20, 159, int32_t(const char16_t* keyPath));
// Deletes the key with its subkeys.
NF_HOST_SERVICE(HostSettingsDeleteKey, 20, 160, int32_t(const char16_t* keyPath));
NF_HOST_SERVICE(HostSettingsDeleteValue, 20, 161, int32_t(const char16_t* keyPath, const char16_t* valueName));
// Non-zero when found; the handle then holds the data.
NF_HOST_SERVICE(HostSettingsGetString, 20, 162,
                int32_t(const char16_t* keyPath, const char16_t* valueName, HostWideString* out));
// The name of the value at a 0-based index, in the order the values were first written; 1 when found.
NF_HOST_SERVICE(HostSettingsGetValueName, 20, 163, int32_t(const char16_t* keyPath, int32_t index, HostWideString* out));
// Non-zero when written (and kept).
NF_HOST_SERVICE(HostSettingsSetString, 20, 164,
                int32_t(const char16_t* keyPath, const char16_t* valueName, const char16_t* data));
