#include "core/host/other_plugin_tables.h"

HostHft FindPluginTable(const char* name, int32_t version) { return CallHost<HostHftFind>(name, version); }

// Returned as a raw handle because a scoped one would release it a second time.
HostWideString MakeByValueCopy(const std::u16string& text) {
  return CallHost<MakeHostWideString>(text.c_str(), static_cast<int32_t>(text.size()));
}
