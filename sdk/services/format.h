// Family 149: the host's file formats.
#pragma once

#include "sdk/host_service.h"

// The host's file-type code for a file name, 0 when the host cannot open it.
NF_HOST_SERVICE(HostFormatGetFileType, 149, 600, int32_t(const char16_t* fileName));
