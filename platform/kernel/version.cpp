/*
 * Reports a fixed build number with a major and minor version that can be changed at run time.
 */
#include "platform/kernel/version.h"

#include <atomic>

namespace {
std::atomic<DWORD> g_major{10};
std::atomic<DWORD> g_minor{0};
}  // namespace

BOOL GetVersionExW(OSVERSIONINFOW* info) {
  // The caller must fill in dwOSVersionInfoSize first; a smaller size is refused before anything
  // is written.
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) return FALSE;
  info->dwMajorVersion = g_major;
  info->dwMinorVersion = g_minor;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = 2;
  info->szCSDVersion[0] = 0;
  return TRUE;
}

namespace nf {
void SetReportedWindowsVersion(DWORD major, DWORD minor) {
  g_major = major;
  g_minor = minor;
}
}  // namespace nf
