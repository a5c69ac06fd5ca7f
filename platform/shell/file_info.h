// The shell's file information: the icons it shows for a folder and for a kind of file. The stand-in
// makes labelled icons ("shell:folder", "shell:.pdf"); the caller owns and destroys each.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

constexpr UINT SHGFI_LARGEICON = 0x000000;
constexpr UINT SHGFI_SMALLICON = 0x000001;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x000010;
constexpr UINT SHGFI_ICON = 0x000100;

struct SHFILEINFOW {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  WCHAR szDisplayName[260];
  WCHAR szTypeName[80];
};

// With SHGFI_USEFILEATTRIBUTES the path is not looked at: a name (or suffix such as ".pdf") gives the
// icon of its kind. Without it the path must name a folder ("C:\Windows" or a real directory). Gives
// non-zero on success.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT infoSize, UINT flags);

namespace nf {
// Makes the shell answer every file-type icon request with a failure (a shell without icons), or not.
void SetShellFileIconsFail(bool fail);
// SHGetFileInfoW calls made so far.
int ShellFileInfoCalls();
}  // namespace nf
