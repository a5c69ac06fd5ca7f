// Family 20, the settings store.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/settings.h"

namespace nf::host {
namespace {
SettingsStore& Settings() { return ReferenceHost::Current().settings(); }
// A null key reads as the empty path, which the store treats as its root key; a null name or data
// reads as an empty text.
std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

// Fills the caller's handle (a null one gets a new handle).
void Fill(HostWideString* out, std::u16string text) {
  // The variable itself is dereferenced at once, so callers must test out for null first. A
  // non-null handle that is not live is left alone and nothing is written.
  StringHandles& strings = ReferenceHost::Current().strings();
  if (*out) {
    if (HostWideStringRec* rec = strings.Wide(*out)) rec->text = std::move(text);
  } else {
    *out = strings.NewWide(std::move(text));
  }
}

int32_t CountValues(const char16_t* key) { return Settings().CountValues(Text(key)); }
int32_t DeleteKey(const char16_t* key) { return Settings().DeleteKey(Text(key)) ? 1 : 0; }
int32_t DeleteValue(const char16_t* key, const char16_t* name) {
  return Settings().DeleteValue(Text(key), Text(name)) ? 1 : 0;
}
// When the value does not exist, the caller's variable stays as it was and no new handle is made.
int32_t GetString(const char16_t* key, const char16_t* name, HostWideString* out) {
  auto data = Settings().GetString(Text(key), Text(name));
  if (!data || !out) return 0;
  Fill(out, *data);
  return 1;
}
// The index counts from 0, so a key with two values answers to 0 and 1. Deleting a value moves the
// later ones down by one, which matters to a caller that deletes while it enumerates.
int32_t GetValueName(const char16_t* key, int32_t index, HostWideString* out) {
  auto name = Settings().ValueName(Text(key), index);
  if (!name || !out) return 0;
  Fill(out, *name);
  return 1;
}
// The store saves its file before it accepts a change, so 1 means that the data was written and 0
// that the old value still stands.
int32_t SetString(const char16_t* key, const char16_t* name, const char16_t* data) {
  return Settings().SetString(Text(key), Text(name), Text(data)) ? 1 : 0;
}
}  // namespace

void ProvideSettingsServices(ServiceRegistry& registry) {
  registry.Provide<HostSettingsCountValues>(&CountValues);
  registry.Provide<HostSettingsDeleteKey>(&DeleteKey);
  registry.Provide<HostSettingsDeleteValue>(&DeleteValue);
  registry.Provide<HostSettingsGetString>(&GetString);
  registry.Provide<HostSettingsGetValueName>(&GetValueName);
  registry.Provide<HostSettingsSetString>(&SetString);
}

}  // namespace nf::host
