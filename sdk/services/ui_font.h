// Family 21: the host's user-interface font, for the module's own text controls.
#pragma once

#include "sdk/host_service.h"

struct LOGFONTW;

// Fills in the face, weight, character set and quality of the host's interface font; the height the
// caller put in is kept.
NF_HOST_SERVICE(HostLangGetUiFont, 21, 4, void(LOGFONTW* font));
