// COM initialisation of the calling thread. Counted so tests see it.
#pragma once

#include "platform/base/wintypes.h"

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

namespace nf {
struct ComCounters {
  int initializes;
  int uninitializes;
};
ComCounters GetComCounters();
void ResetComCounters();
}  // namespace nf
