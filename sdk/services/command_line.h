// Family 20, the command line the host received: its switches, read while the host raises the
// application event table's CommandLineReceived handler. Selectors as listed in sdk/services/recent_files.h.
#pragma once

#include "sdk/host_service.h"

// Non-zero when the command line holds the switch (the name without its leading "/" or "-").
NF_HOST_SERVICE(HostAppHasCommandSwitch, 20, 151, int32_t(const char* name));
// The switch's value (index 0; empty for a switch without one) into the handle at value: a handle there
// is refilled, a null one gets a new handle. Non-zero when the command line holds the switch.
NF_HOST_SERVICE(HostAppGetCommandSwitchValue, 20, 147, int32_t(const char* name, int32_t index, HostWideString* value));
