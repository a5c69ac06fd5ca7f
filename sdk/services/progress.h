// Family 22: the host's progress indicator.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostProgressCreate, 22, 0, HostProgress(HWND owner, int32_t reserved));
NF_HOST_SERVICE(HostProgressSetText, 22, 1, void(HostProgress bar, const char16_t* text));
NF_HOST_SERVICE(HostProgressSetRange, 22, 2, void(HostProgress bar, int32_t minimum, int32_t maximum));
NF_HOST_SERVICE(HostProgressSetPos, 22, 3, void(HostProgress bar, int32_t position));
// The host may dispatch window messages while it redraws.
NF_HOST_SERVICE(HostProgressUpdate, 22, 4, void(HostProgress bar));
NF_HOST_SERVICE(HostProgressGetPos, 22, 5, int32_t(HostProgress bar));
NF_HOST_SERVICE(HostProgressDestroy, 22, 7, void(HostProgress bar));
