// WinHTTP's error codes for libcurl's failures.
#pragma once

#include <curl/curl.h>

#include "platform/base/wintypes.h"

namespace nf::winhttp {
DWORD ErrorFromCurl(CURLcode code);
}  // namespace nf::winhttp
