// Family 151: the host's File page.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostFilePageRegisterPlaceEvents, 151, 23, HostRegistration(const void* table));
NF_HOST_SERVICE(HostFilePageUnregisterPlaceEvents, 151, 24, void(HostRegistration handle));
// Leaves the File page (back to the document), before a plug-in shows its own window.
NF_HOST_SERVICE(HostFilePageClose, 151, 25, void(HostFilePage page));
