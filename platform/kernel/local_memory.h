// Memory the platform's calls hand out to their caller, who frees it with LocalFree.
#pragma once

#include "platform/base/wintypes.h"

using HLOCAL = void*;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// Null on success, as on the platform.
HLOCAL LocalFree(HLOCAL memory);
