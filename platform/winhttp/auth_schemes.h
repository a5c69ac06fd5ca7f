// Authentication schemes: which ones a server's challenge offers, and how curl is asked for one.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/winhttp/transfer.h"

namespace nf::winhttp {

// The WINHTTP_AUTH_SCHEME_* bits offered by the challenge headers of an answer (WWW-Authenticate for
// 401, Proxy-Authenticate for 407); first gets the first one offered.
DWORD OfferedSchemes(const ResponseHead& head, DWORD* first);

// curl's CURLAUTH_* bits for one WinHTTP scheme; 0 when curl cannot do it here.
unsigned long CurlAuthFor(DWORD scheme);

}  // namespace nf::winhttp
