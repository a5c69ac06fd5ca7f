// The enterprise data-protection plug-in's table, imported once in the handshake.
#pragma once

#include <string>

#include "sdk/other_plugins.h"

extern EdpPluginTable::Entry g_edpUploadCheck;
extern EdpPluginTable::Entry g_edpSiteCheck;
extern EdpPluginTable::Entry g_edpProtectFile;

// A table published after this is not seen.
void ImportEdpTable();

// The entry's answer for the text (passed by value); entries 0 and 1 answer in the low byte.
[[nodiscard]] bool CallEdpCheck(EdpPluginTable::Entry entry, const std::u16string& text);
void CallEdpProtect(EdpPluginTable::Entry entry, const std::u16string& text);
