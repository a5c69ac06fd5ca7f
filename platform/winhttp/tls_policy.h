// Certificate checking for one request: the chain against the trusted CAs, the host name and the
// validity dates, each of which a security flag may switch off on its own.
#pragma once

#include <curl/curl.h>

#include <string>

#include "platform/base/wintypes.h"

namespace nf::winhttp {

struct TlsPolicy {
  DWORD securityFlags = 0;
  std::string host;  // the name the server must prove, not the address it was reached at
};

// Installs the policy on the easy handle: curl checks the chain through our callback, which also checks
// the host name, so curl's own host check stays off.
void ApplyTlsPolicy(CURL* easy, TlsPolicy* policy);

}  // namespace nf::winhttp
