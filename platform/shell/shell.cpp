/*
 * Each ShellExecuteW call loads the installed hook once, hands it copies of the strings and
 * returns its answer as a HINSTANCE, or SE_ERR_NOASSOC when none is set.
 */
#include "platform/shell/shell.h"

#include <atomic>

namespace {
std::atomic<nf::ShellHook*> g_hook{nullptr};

// Null becomes an empty string, since std::u16string cannot be built from null.
std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }
}  // namespace

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int showCommand) {
  nf::ShellHook* hook = g_hook.load();
  intptr_t result = SE_ERR_NOASSOC;
  if (hook) result = hook->Execute({owner, Text(verb), Text(file), Text(parameters), Text(directory), showCommand});
  return reinterpret_cast<HINSTANCE>(result);
}

namespace nf {
ShellHook* SetShellHook(ShellHook* hook) { return g_hook.exchange(hook); }
}  // namespace nf
