// Which proxy, if any, a request of a session goes through.
#pragma once

#include <string>

#include "platform/winhttp/handles.h"

namespace nf::winhttp {
// "host:port" of the proxy, or empty for a direct connection.
std::string ProxyFor(const Session& session, bool secure, const std::string& host);
}  // namespace nf::winhttp
