// Family 169: label wrappers (HostControlWrap kind kHostControlLabel). Release each wrapper once.
#pragma once

#include "sdk/host_service.h"

// The label's window; its text is set through it.
NF_HOST_SERVICE(HostLabelGetWindow, 169, 0, HWND(HostControl label));
NF_HOST_SERVICE(HostLabelRelease, 169, 1, void(HostControl label));
// The four trailing values are the host's; callers pass zeros.
NF_HOST_SERVICE(HostLabelSetFontSize, 169, 2,
                void(HostControl label, int32_t size, int32_t a, int32_t b, int32_t c, int32_t d));
// The label keeps what it needs of the image; the caller still releases its handle.
NF_HOST_SERVICE(HostLabelSetImage, 169, 3, void(HostControl label, HostImage image, int32_t width, int32_t height));
// One of the host's own images, by name.
NF_HOST_SERVICE(HostLabelSetImageByName, 169, 4,
                void(HostControl label, HostWideString name, int32_t width, int32_t height));
NF_HOST_SERVICE(HostLabelSetTextColor, 169, 5, void(HostControl label, uint32_t colour));
NF_HOST_SERVICE(HostLabelSetTextStyle, 169, 6, void(HostControl label, const char16_t* style));
