// Family 2: images, and family 172: bitmaps made from them. Whoever receives an image handle releases
// it with HostImageRelease: the loaded image and the scaled one alike.
#pragma once

#include "sdk/host_service.h"

// Does nothing for null.
NF_HOST_SERVICE(HostImageRelease, 2, 2, void(HostImage image));
using ReleaseHostImage = HostImageRelease;
// A PNG resource of a module (NF_RT_PNG), decoded; null when the module has no such image.
NF_HOST_SERVICE(HostImageLoadPng, 2, 3, HostImage(HINSTANCE module, int32_t resourceId));
// A new image of that size; the source stays the caller's.
NF_HOST_SERVICE(HostImageScale, 2, 4, HostImage(HostImage image, int32_t width, int32_t height, int32_t a, int32_t b));
// A 32-bit bitmap of the image for that device context; the caller deletes it (DeleteObject).
NF_HOST_SERVICE(HostBitmapFromImage, 172, 0, HBITMAP(HostImage image, HDC dc));
