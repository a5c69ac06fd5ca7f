/*
 * Tracks nested COM initialisation per thread and counts calls over the whole process.
 */
#include "platform/com/com.h"

#include <atomic>

namespace {
std::atomic<int> g_initializes{0};
std::atomic<int> g_uninitializes{0};
thread_local int t_depth = 0;
}  // namespace

HRESULT CoInitialize(LPVOID) {
  ++g_initializes;
  // The outermost call on a thread gets S_OK; nested ones get S_FALSE.
  return t_depth++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  ++g_uninitializes;
  // Surplus calls are counted but never take the depth below zero.
  if (t_depth > 0) --t_depth;
}

namespace nf {
ComCounters GetComCounters() { return {g_initializes.load(), g_uninitializes.load()}; }
void ResetComCounters() {
  g_initializes = 0;
  g_uninitializes = 0;
}
}  // namespace nf
