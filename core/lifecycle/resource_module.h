// The module's own instance handle, through which the host and the platform find its resources.
#pragma once

#include "platform/base/wintypes.h"

HINSTANCE ModuleInstanceHandle();
