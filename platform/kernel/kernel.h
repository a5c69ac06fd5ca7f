// Kernel stand-in: last error, debugger output and the resources of loaded modules.
#pragma once

#include <functional>
#include <string>

#include "platform/base/wintypes.h"

// The calling thread's last error, as the platform's calls set it.
DWORD GetLastError();
void SetLastError(DWORD error);

// Debugger output. Lines go to the installed sink, or to standard error when none is installed.
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

namespace nf {
using DebugOutputSink = std::function<void(const std::u16string&)>;
// Installs a sink for debugger output and returns the previous one.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);
}  // namespace nf
