// Entries of other plug-ins' function tables, fetched through the host.
#pragma once

#include "core/host/host_call.h"
#include "sdk/other_plugins.h"

// The table, or null when it is not published.
HostHft FindPluginTable(const char* name, int32_t version);

// An entry of a table; null when the table has fewer entries (then the table counts as absent).
template <class Entry>
Entry GetPluginEntry(HostHft table, int32_t index) {
  if (!table) return nullptr;
  return reinterpret_cast<Entry>(CallHost<HostHftGetEntry>(table, index));
}

// A copy of the text for an entry that takes a wide string by value: the entry releases it.
HostWideString MakeByValueCopy(const std::u16string& text);
