// Family 149: the host's file formats.
//
// Selectors without a fixed number follow 600 in alphabetical order of every such service of the family:
//   600 HostFormatGetFileType, 601 HostFormatGetFilter, 602 HostFormatOpenAsNew, 603 HostFormatPrepareTypeCombo.
#pragma once

#include "sdk/host_service.h"

// The host's file-type code for a file name, 0 when the host cannot open it.
NF_HOST_SERVICE(HostFormatGetFileType, 149, 600, int32_t(const char16_t* fileName));
// A format flag's file-dialog filter ("label|pattern") into the string; empty for a format the host lacks.
NF_HOST_SERVICE(HostFormatGetFilter, 149, 601, void(int32_t formatFlag, HostWideString out));
// (path, 0): the file opened as a new, unsaved document, or null.
NF_HOST_SERVICE(HostFormatOpenAsNew, 149, 602, HostDocument(HostWideString path, int32_t reserved));
// The host's own finish of a file-type combo box it did not fill (its drop width, its look).
NF_HOST_SERVICE(HostFormatPrepareTypeCombo, 149, 603, void(HWND combo));
