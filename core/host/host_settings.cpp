/*
 * Passes settings calls to the host and turns its zero results into false or nullopt. A service
 * the host lacks also yields zero, so it looks like a failed call.
 */
#include "core/host/host_settings.h"

#include "core/host/host_call.h"
#include "core/host/host_strings.h"

namespace nf::settings {

bool SetString(const std::u16string& key, const std::u16string& name, const std::u16string& data) {
  return CallHost<HostSettingsSetString>(key.c_str(), name.c_str(), data.c_str()) != 0;
}

std::optional<std::u16string> GetString(const std::u16string& key, const std::u16string& name) {
  ScopedWideString data;
  // Zero means no value was read, which keeps a missing value distinct from one that is stored but
  // empty.
  if (CallHost<HostSettingsGetString>(key.c_str(), name.c_str(), data.address()) == 0) return std::nullopt;
  return data.Text();
}

// Gives 0 as well when the host lacks the service.
int CountValues(const std::u16string& key) { return CallHost<HostSettingsCountValues>(key.c_str()); }

std::optional<std::u16string> ValueName(const std::u16string& key, int index) {
  ScopedWideString name;
  if (CallHost<HostSettingsGetValueName>(key.c_str(), index, name.address()) == 0) return std::nullopt;
  return name.Text();
}

void DeleteValue(const std::u16string& key, const std::u16string& name) {
  CallHost<HostSettingsDeleteValue>(key.c_str(), name.c_str());
}

void DeleteKey(const std::u16string& key) { CallHost<HostSettingsDeleteKey>(key.c_str()); }

}  // namespace nf::settings
