// The shell's opening of files with their applications. Nothing is ever run here: each request goes to
// the hook the host installs, which answers it; without a hook a request fails as for a file that has
// no application.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

// Values up to 32 are errors.
constexpr intptr_t SE_ERR_NOASSOC = 31;

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int showCommand);

namespace nf {

struct ShellRequest {
  HWND owner = nullptr;
  std::u16string verb;
  std::u16string file;
  std::u16string parameters;
  std::u16string directory;
  int showCommand = 0;
};

class ShellHook {
 public:
  virtual ~ShellHook() = default;
  // The result ShellExecuteW gives: above 32 when the request was taken.
  virtual intptr_t Execute(const ShellRequest& request) = 0;
};

// Installs the hook (null for none) and returns the previous one.
ShellHook* SetShellHook(ShellHook* hook);

}  // namespace nf
