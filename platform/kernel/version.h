// The platform's version, as GetVersionExW reports it (settable so tests can take the older road).
#pragma once

#include "platform/base/wintypes.h"

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};

BOOL GetVersionExW(OSVERSIONINFOW* info);

namespace nf {
void SetReportedWindowsVersion(DWORD major, DWORD minor);
}  // namespace nf
