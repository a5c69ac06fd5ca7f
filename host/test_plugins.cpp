/*
 * Plays the part of two other plug-ins by publishing tables of functions that answer from settings
 * a test can change. Each table function records its call, reads its string arguments through the
 * host's handles and writes its result into a handle of the caller or returns a number. Settings
 * are read at call time, so a change made after publishing takes effect at the next call. The
 * functions find their data through the current host, which must exist before they are called.
 */
#include "host/test_plugins.h"

#include "host/reference_host.h"
#include "sdk/other_plugins.h"

namespace nf::host {

namespace {
ReferenceHost& Host() { return ReferenceHost::Current(); }

std::u16string Text(HostWideString handle) {
  HostWideStringRec* rec = Host().strings().Wide(handle);
  return rec ? rec->text : std::u16string();
}
// Writing to a dead handle does nothing here, but the lookup counts it as misuse.
void Fill(HostWideString handle, const std::u16string& text) {
  if (HostWideStringRec* rec = Host().strings().Wide(handle)) rec->text = text;
}
// An argument passed by value: read it, then release the caller's copy as the convention wants.
std::u16string TakeByValue(HostWideString handle) {
  // The text is copied first because destroying the handle empties its record. A dead handle
  // counts as two misuses, one for the read and one for the destroy.
  std::u16string text = Text(handle);
  Host().strings().DestroyWide(handle);
  return text;
}

std::u16string KeyPartA(const std::u16string& key) { return u"account:" + key; }

// The key is only borrowed here: it is read but not destroyed, unlike the arguments of
// GetCloudConfig. For key k1 the first part is account:k1.
void GetKeyParts(HostWideString key, HostWideString outA, HostWideString outB) {
  std::u16string k = Text(key);
  Host().plugins().RecordCall({"login", AccountPluginTable::GetKeyPartsEntry, {k}});
  Fill(outA, KeyPartA(k));
  Fill(outB, u"unused");
}
void GetKey(HostWideString out) {
  Host().plugins().RecordCall({"login", AccountPluginTable::GetKeyEntry, {}});
  Fill(out, Host().plugins().account().key);
}
void GetFallbackKey(HostWideString out) {
  Host().plugins().RecordCall({"login", AccountPluginTable::GetKeyFallbackEntry, {}});
  Fill(out, Host().plugins().account().fallbackKey);
}
void GetCloudConfig(HostWideString key, HostWideString a, HostWideString configKey, HostWideString out) {
  // All three arguments are released before the checks, so an early return leaks none of them. The
  // out handle stays with the caller, and its text is left as it was when the parts do not match
  // or the name is unknown.
  std::u16string k = TakeByValue(key);
  std::u16string partA = TakeByValue(a);
  std::u16string name = TakeByValue(configKey);
  Host().plugins().RecordCall({"login", AccountPluginTable::GetCloudConfigEntry, {k, partA, name}});
  // The store answers only for the key's own parts, as the account plug-in ties values to its account.
  if (partA != KeyPartA(k)) return;
  const auto& config = Host().plugins().account().cloudConfig;
  auto it = config.find(name);
  if (it != config.end()) Fill(out, it->second);
}

uint32_t EdpUploadCheck(HostWideString site) {
  Host().plugins().RecordCall({"edp", EdpPluginTable::UploadCheckEntry, {TakeByValue(site)}});
  // A refusal is 0x100, which is not zero as a whole, so a caller that tests more than the low
  // byte takes it for a yes.
  return Host().plugins().edp().uploadAllowed ? 0x101 : 0x100;  // only the low byte carries the answer
}
uint32_t EdpSiteCheck(HostWideString site) {
  Host().plugins().RecordCall({"edp", EdpPluginTable::SiteCheckEntry, {TakeByValue(site)}});
  return Host().plugins().edp().siteProtected ? 1 : 0;
}
uint32_t EdpProtectFile(HostWideString path) {
  // The call is recorded and the file is not touched; the result is 0 whatever the path.
  Host().plugins().RecordCall({"edp", EdpPluginTable::ProtectFileEntry, {TakeByValue(path)}});
  return 0;
}

template <class F>
HostProc Proc(F function) {
  // The cast drops the signature, so a caller must convert the pointer back to the function's real
  // type before calling it.
  return reinterpret_cast<HostProc>(function);
}

// Entries at or beyond count are left out, so a test can imitate a shorter table: with a count of
// 27, index 26 is filled and index 28 is skipped. The published flag is set last, once the name,
// version and entries are in place.
void Publish(const char* name, int32_t version, const std::map<int32_t, HostProc>& entries, int32_t count) {
  HostHft table = Host().registrations().NewHft(count);
  HostHftRec* rec = Host().registrations().Hft(table);
  rec->name = name;
  rec->version = version;
  for (const auto& [index, function] : entries) {
    if (index < count) rec->entries[index] = function;
  }
  rec->published = true;
}
}  // namespace

void TestPlugins::PublishAccountTable() {
  // Both installing and loading can lead here, and the flag keeps a second table from being
  // published.
  if (accountPublished_) return;
  accountPublished_ = true;
  Publish(AccountPluginTable::kName, AccountPluginTable::kVersion,
          {{AccountPluginTable::GetKeyPartsEntry, Proc(&GetKeyParts)},
           {AccountPluginTable::GetKeyEntry, Proc(&GetKey)},
           {AccountPluginTable::GetKeyFallbackEntry, Proc(&GetFallbackKey)},
           {AccountPluginTable::GetCloudConfigEntry, Proc(&GetCloudConfig)}},
          account_.entryCount);
}

void TestPlugins::InstallAccountPlugin(AccountPluginSettings settings) {
  // Stored before publishing, because the table's size comes from these settings. Installing again
  // replaces the settings but keeps a table that is already published.
  account_ = std::move(settings);
  accountInstalled_ = true;
  if (account_.publishedAtStart) PublishAccountTable();
}

void TestPlugins::InstallEdpPlugin(EdpPluginSettings settings) {
  edp_ = settings;
  Publish(EdpPluginTable::kName, EdpPluginTable::kVersion,
          {{EdpPluginTable::UploadCheckEntry, Proc(&EdpUploadCheck)},
           {EdpPluginTable::SiteCheckEntry, Proc(&EdpSiteCheck)},
           {EdpPluginTable::ProtectFileEntry, Proc(&EdpProtectFile)}},
          edp_.entryCount);
}

bool TestPlugins::LoadPlugin(const std::u16string& innerName) {
  // Recorded before the checks, so refused requests show up in the list too.
  loadRequests_.push_back(innerName);
  if (innerName != AccountPluginTable::kInnerName || !accountInstalled_) return false;
  // Does nothing when the table is already out, so a repeated load still returns true.
  PublishAccountTable();
  return true;
}

}  // namespace nf::host
