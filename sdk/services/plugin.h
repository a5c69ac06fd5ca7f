// Families 149 and 275: other plug-ins.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostPluginIsDisabled, 149, 537, int32_t(const char16_t* innerName, int32_t reserved));
// Loads another plug-in synchronously by its inner name.
NF_HOST_SERVICE(HostPluginLoad, 275, 0, int32_t(const char16_t* innerName));
