// Family 167: the host's button wrappers (made by HostControlWrap, kind 0).
//
// Selectors follow the alphabetical order of the family: 0 HostButtonRelease, 1 HostButtonSetAttr1,
// 2 HostButtonSetAttr2, 3 HostButtonSetAttr4, 4 HostButtonSetImage.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostButtonRelease, 167, 0, void(HostControl button));
NF_HOST_SERVICE(HostButtonSetAttr1, 167, 1, void(HostControl button, int32_t value));
NF_HOST_SERVICE(HostButtonSetAttr2, 167, 2, void(HostControl button, int32_t value));
NF_HOST_SERVICE(HostButtonSetAttr4, 167, 3, void(HostControl button, int32_t value));
// One of the host's images by name, at that size.
NF_HOST_SERVICE(HostButtonSetImage, 167, 4,
                void(HostControl button, const char16_t* imageName, int32_t width, int32_t height));
