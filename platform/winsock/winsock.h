// Winsock start-up and clean-up. Nothing to initialise here; the calls are counted so tests see them.
#pragma once

#include "platform/base/wintypes.h"

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
};

int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();

namespace nf {
struct WinsockCounters {
  int startups;
  int cleanups;
  WORD lastVersion;
};
WinsockCounters GetWinsockCounters();
void ResetWinsockCounters();
}  // namespace nf
