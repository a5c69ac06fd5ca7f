// The foreground window (declared with the other window functions).
#pragma once

#include "platform/win32/window.h"
