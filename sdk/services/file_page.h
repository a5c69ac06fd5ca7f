// Family 151: the host's File page.
//
// Selectors without a fixed number follow the numbered ones in alphabetical order of every such service of
// the family: 25 HostFilePageClose, 26 HostFilePageFindSection, 27 HostFilePageShowSection.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostFilePageRegisterPlaceEvents, 151, 23, HostRegistration(const void* table));
NF_HOST_SERVICE(HostFilePageUnregisterPlaceEvents, 151, 24, void(HostRegistration handle));
// Leaves the File page (back to the document), before a plug-in shows its own window.
NF_HOST_SERVICE(HostFilePageClose, 151, 25, void(HostFilePage page));
// A section of the File page by its name in the host's 8-bit form, or null.
NF_HOST_SERVICE(HostFilePageFindSection, 151, 26, HostFilePageSection(HostFilePage page, const char* name));
// Shows the page's section of that name ("File_Main_FilePageSaveAs"); non-zero when it has one.
NF_HOST_SERVICE(HostFilePageShowSection, 151, 27, int32_t(HostFilePage page, const char* section));
