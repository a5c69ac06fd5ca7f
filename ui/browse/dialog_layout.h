// Layout steps the browse dialog's modes share.
#pragma once

#include "platform/classlib/afxwin.h"

// Moves a child control up by a pixel count, keeping its size and Z order; nothing when it is missing.
void MoveControlUp(CWnd& dialog, int controlId, int pixels);
