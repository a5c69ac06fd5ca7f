/*
 * Imports three entries into globals and calls them with by-value text. A global stays null when
 * the table or its entry is missing, so callers must test it before passing it on: the call
 * helpers do not.
 */
#include "core/host/edp_plugin.h"

#include "core/host/other_plugin_tables.h"

EdpPluginTable::Entry g_edpUploadCheck = nullptr;
EdpPluginTable::Entry g_edpSiteCheck = nullptr;
EdpPluginTable::Entry g_edpProtectFile = nullptr;

void ImportEdpTable() {
  HostHft table = FindPluginTable(EdpPluginTable::kName, EdpPluginTable::kVersion);
  g_edpUploadCheck = GetPluginEntry<EdpPluginTable::Entry>(table, EdpPluginTable::UploadCheckEntry);
  g_edpSiteCheck = GetPluginEntry<EdpPluginTable::Entry>(table, EdpPluginTable::SiteCheckEntry);
  g_edpProtectFile = GetPluginEntry<EdpPluginTable::Entry>(table, EdpPluginTable::ProtectFileEntry);
}

bool CallEdpCheck(EdpPluginTable::Entry entry, const std::u16string& text) {
  // Only the low byte counts: 0x100 is false, 0x101 is true.
  return (entry(MakeByValueCopy(text)) & 0xFF) != 0;
}

void CallEdpProtect(EdpPluginTable::Entry entry, const std::u16string& text) { entry(MakeByValueCopy(text)); }
