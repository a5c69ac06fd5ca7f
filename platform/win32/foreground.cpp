/*
 * Keeps one process-wide foreground handle in an atomic; a null window never replaces it.
 */
#include "platform/win32/foreground.h"

#include <atomic>

namespace {
std::atomic<HWND> g_foreground{nullptr};
}

BOOL SetForegroundWindow(HWND window) {
  if (!window) return FALSE;
  g_foreground = window;
  return TRUE;
}

HWND GetForegroundWindow() { return g_foreground; }
