// Family 0: function tables of the host and of other plug-ins.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostHftNew, 0, 0, HostHft(int32_t entryCount));
NF_HOST_SERVICE(HostHftPublish, 0, 1, int32_t(const char* name, int32_t version, HostHft table));
NF_HOST_SERVICE(HostHftFind, 0, 2, HostHft(const char* name, int32_t version));
NF_HOST_SERVICE(HostHftSetEntry, 0, 3, int32_t(HostHft table, int32_t index, HostProc function));
NF_HOST_SERVICE(HostHftGetEntry, 0, 4, HostProc(HostHft table, int32_t index));
