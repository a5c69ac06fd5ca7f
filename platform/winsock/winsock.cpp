/*
 * Counts the start-up and clean-up calls and remembers the last version asked for, in atomics that
 * can be read from any thread but do not form one snapshot.
 */
#include "platform/winsock/winsock.h"

#include <atomic>

namespace {
std::atomic<int> g_startups{0};
std::atomic<int> g_cleanups{0};
std::atomic<WORD> g_lastVersion{0};
constexpr int WSANOTINITIALISED = 10093;
}  // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
  ++g_startups;
  g_lastVersion = versionRequested;
  if (data) {
    data->wVersion = versionRequested;
    // Version 2.2, whatever version was asked for.
    data->wHighVersion = 0x0202;
  }
  return 0;
}

int WSACleanup() {
  ++g_cleanups;
  return g_cleanups <= g_startups ? 0 : WSANOTINITIALISED;
}

namespace nf {
WinsockCounters GetWinsockCounters() { return {g_startups.load(), g_cleanups.load(), g_lastVersion.load()}; }
void ResetWinsockCounters() {
  g_startups = 0;
  g_cleanups = 0;
  g_lastVersion = 0;
}
}  // namespace nf
