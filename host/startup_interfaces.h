// The setup and handshake interfaces the host hands to the module at start-up.
#pragma once

#include "sdk/host_interfaces.h"

namespace nf::host {

class ReferenceHost;

HostSetupInterface MakeSetupInterface();
HostHandshakeInterface MakeHandshakeInterface();
// The host's manager, with GetEntry bound to the current host.
HostHftManager MakeManager();

}  // namespace nf::host
