// The function table the module publishes for other components (found with HostHftFind by name and
// version): its entries and their signatures, as a caller declares them. The module sets each entry
// under its signature here, so callers and the module agree by construction.
#pragma once

#include <cstdint>

#include "sdk/host_types.h"

namespace ExtensionTable {
constexpr const char* kName = "Nimbusfolio Extension HFT";
constexpr int32_t kVersion = 1;
constexpr int32_t kEntryCount = 5;

constexpr int32_t SignInAndOpenEntry = 0;
constexpr int32_t SignInAndSaveEntry = 1;
constexpr int32_t PickFilesEntry = 2;
constexpr int32_t SaveFileEntry = 3;
constexpr int32_t FinishHandedOutFileEntry = 4;

// What the open picker hands back: the chosen local paths and the account, in handles the caller made.
struct PickerOutput {
  HostWideString paths;
  HostWideString account;
};

using SignInAndOpen = void (*)();
using SignInAndSave = void (*)();
using PickFiles = int32_t (*)(int32_t mode, int32_t multiSelect, const char16_t* filterList, int32_t filterIndex,
                              void* unused, PickerOutput* output);
using SaveFile = int32_t (*)(const char16_t* localPath, int32_t mode, const char16_t* filterList, int32_t filterIndex,
                             int32_t shellOpen);
using FinishHandedOutFile = int32_t (*)(const char16_t* localPath, const char16_t* sourcePath, void* unused,
                                        int32_t saveBack);
}  // namespace ExtensionTable
