/*
 * Reads the account key and configuration values through entries of the account plug-in's table.
 * The table is looked up anew in each function, and a missing table or entry ends as empty text.
 */
#include "core/host/account_plugin.h"

#include "core/host/host_strings.h"
#include "core/host/other_plugin_tables.h"
#include "platform/base/utf.h"

namespace {
std::u16string KeyFromEntry(HostHft table, int32_t index) {
  auto entry = GetPluginEntry<AccountPluginTable::GetKey>(table, index);
  if (!entry) return {};
  ScopedWideString key;
  entry(key.get());
  return key.Text();
}
}  // namespace

std::u16string GetAccountKeyPrimary() {
  HostHft table = FindPluginTable(AccountPluginTable::kName, AccountPluginTable::kVersion);
  if (!table) {
    CallHost<HostPluginLoad>(AccountPluginTable::kInnerName);
    // Loading may publish the table, so it is looked up again; if it is still absent, KeyFromEntry
    // returns empty text.
    table = FindPluginTable(AccountPluginTable::kName, AccountPluginTable::kVersion);
  }
  return KeyFromEntry(table, AccountPluginTable::GetKeyEntry);
}

std::u16string GetAccountKeySecondary() {
  return KeyFromEntry(FindPluginTable(AccountPluginTable::kName, AccountPluginTable::kVersion),
                      AccountPluginTable::GetKeyFallbackEntry);
}

std::u16string GetAccountKey() {
  // The primary goes first because it alone loads the plug-in; the secondary can then find the
  // table that this load published.
  std::u16string key = GetAccountKeyPrimary();
  return key.empty() ? GetAccountKeySecondary() : key;
}

std::u16string QueryCloudConfig(const std::u16string& key, const char* configurationKey) {
  HostHft table = FindPluginTable(AccountPluginTable::kName, AccountPluginTable::kVersion);
  auto keyParts = GetPluginEntry<AccountPluginTable::GetKeyParts>(table, AccountPluginTable::GetKeyPartsEntry);
  auto cloudConfig = GetPluginEntry<AccountPluginTable::GetCloudConfig>(table, AccountPluginTable::GetCloudConfigEntry);
  if (!keyParts || !cloudConfig) return {};
  ScopedWideString keyText(key);
  ScopedWideString a;
  ScopedWideString b;
  // Fills both texts, but only the first is passed on below.
  keyParts(keyText.get(), a.get(), b.get());
  ScopedWideString value;
  // The entry releases the three by-value copies. The value handle stays ours and is released by
  // its scope.
  cloudConfig(MakeByValueCopy(key), MakeByValueCopy(a.Text()),
              MakeByValueCopy(nf::Utf8ToUtf16(configurationKey ? configurationKey : "")), value.get());
  return value.Text();
}
