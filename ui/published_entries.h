// The five entries of the function table this module publishes for other components.
#pragma once

#include <cstdint>

#include "sdk/extension_table.h"
#include "sdk/host_types.h"

using PickerOutput = ExtensionTable::PickerOutput;

void SignInAndOpen();
void SignInAndSave();
int32_t PickFilesFromDrive(int32_t mode, int32_t multiSelect, const char16_t* filterList, int32_t filterIndex,
                           void* unused, PickerOutput* output);
int32_t SaveFileToDrive(const char16_t* localPath, int32_t mode, const char16_t* filterList, int32_t filterIndex,
                        int32_t shellOpen);
int32_t FinishHandedOutFile(const char16_t* localPath, const char16_t* sourcePath, void* unused, int32_t saveBack);
