// The foreground window lives with the window system.
#pragma once

#include "platform/win32/window.h"
