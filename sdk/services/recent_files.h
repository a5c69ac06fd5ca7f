// Family 20, the host's recent-file list.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostRecentFileRegisterProvider, 20, 143, HostRegistration(const void* table));
NF_HOST_SERVICE(HostRecentFileUnregisterProvider, 20, 144, void(HostRegistration handle));
