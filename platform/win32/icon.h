// Icons: from a module's RT_GROUP_ICON resources, the system's icons, and icons the stand-ins make.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_ERROR MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_WARNING MAKEINTRESOURCEW(32515)
#define IDI_INFORMATION MAKEINTRESOURCEW(32516)

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_SHARED = 0x8000;

// A null module gives the system icon of that id. Icons from LoadIconW are shared (SM_CXICON square);
// destroying one does nothing, as on the platform.
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
// An icon of the requested size (0: the system size); owned by the caller unless LR_SHARED.
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);

namespace nf {
// An owned icon made by a stand-in (the shell's file-type icons); the label names it in snapshots.
HICON CreateLabelledIcon(int cx, int cy, const std::u16string& label);
struct IconInfo {
  int cx;
  int cy;
  std::u16string label;  // "module:4009", "system:32516", or the stand-in's label
  bool shared;
};
bool GetIconInfo(HICON icon, IconInfo* out);
// Owned icons not destroyed yet.
int LiveIconCount();
}  // namespace nf
