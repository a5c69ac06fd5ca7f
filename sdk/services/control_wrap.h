// Family 166: the host's own look for a control of a module's dialog. The wrapper is bound to the
// control window it was made for; each kind has its own services (button 167, list box 168, label 169).
#pragma once

#include "sdk/host_service.h"

// Kinds of wrapper HostControlWrap makes.
constexpr int32_t kHostControlButton = 0;
constexpr int32_t kHostControlLabel = 9;
constexpr int32_t kHostControlListBox = 10;

// (control window, control id, kind, 0) → wrapper, or null when the host makes none.
NF_HOST_SERVICE(HostControlWrap, 166, 0, HostControl(HWND control, int32_t controlId, int32_t kind, int32_t reserved));
