// Ids of the module's images that the windows load by id.
#pragma once

// The up arrow of the ".." row (icon group).
inline constexpr int kParentFolderIconId = 4009;
// The Drive logo as PNG at 16, 24 and 32 pixels.
inline constexpr int kDriveLogo16PngId = 4010;
inline constexpr int kDriveLogo24PngId = 4011;
inline constexpr int kDriveLogo32PngId = 4012;
