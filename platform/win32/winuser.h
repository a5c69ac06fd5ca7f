// Everything of the window system in one include.
#pragma once

#include "platform/win32/commctrl.h"
#include "platform/win32/controls.h"
#include "platform/win32/cursor.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "platform/win32/icon.h"
#include "platform/win32/menu.h"
#include "platform/win32/message_box.h"
#include "platform/win32/messages.h"
#include "platform/win32/window.h"
