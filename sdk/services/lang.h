// Family 21: localisation of the module's resources.
#pragma once

#include "sdk/host_service.h"

NF_HOST_SERVICE(HostLangRegisterModule, 21, 0, HostLang(HINSTANCE module));
NF_HOST_SERVICE(HostLangUnregisterModule, 21, 1, void(HostLang handle));
NF_HOST_SERVICE(HostLangSetLanguage, 21, 2, void(HostLang handle, int32_t language));
NF_HOST_SERVICE(HostLangGetUiLanguage, 21, 3, int32_t());
// With a null buffer: the string's size in bytes (no terminator). Else copies at most that many bytes.
NF_HOST_SERVICE(HostLangLoadString, 21, 6, int32_t(HostLang handle, int32_t id, char16_t* buffer, int32_t bufferBytes));
// Replaces the texts of a dialog made from the module's template by those of the interface language.
NF_HOST_SERVICE(HostLangTranslateDialog, 21, 8, void(HostLang handle, HWND dialog, int32_t templateId));
// Replaces the texts of a menu loaded from the module's resources by those of the interface language.
NF_HOST_SERVICE(HostLangTranslateMenu, 21, 9, void(HostLang handle, HMENU menu, int32_t menuId));
