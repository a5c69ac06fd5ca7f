// Helpers over host services that every user-facing part uses: localised strings, message boxes with the
// application's name as caption, and the busy cursor.
#pragma once

#include <string>

#include "platform/win32/message_box.h"
#include "sdk/host_types.h"

// The localisation handle for message strings, made on first use and released at teardown.
HostLang GetLocalizationHandle();

int LoadHostString(HostLang handle, UINT id, char16_t* buffer, int bufferBytes);
// The string in the host's language; empty when the id has none.
std::u16string& LoadLocalizedString(HostLang handle, std::u16string& out, UINT id);
// The same through the string localisation handle.
std::u16string LocalizedString(UINT id);

// Shows a host message box; a null parent becomes the host's main window. Gives the host's button id.
int ShowMessageBox(const std::u16string& text, UINT style, HWND parent = nullptr);
// Message id formatted with one number ("%d"), shown with MB_ICONERROR.
void ShowFormattedError(UINT id, int number, HWND parent = nullptr);

void EndBusyCursor();
