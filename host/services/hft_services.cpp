// Family 0: function tables.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/hft.h"

namespace nf::host {
namespace {
// Lets modules share functions through tables kept in the host's registrations. One module creates
// a table with New, fills it with SetEntry and publishes it; another finds it by name and version
// and reads the functions with GetEntry.
ModuleRegistrations& Tables() { return ReferenceHost::Current().registrations(); }

HostHft New(int32_t entryCount) { return Tables().NewHft(entryCount); }

// Publishing a table again overwrites its name and version. Entries can still be set afterwards,
// as SetEntry does not look at published.
int32_t Publish(const char* name, int32_t version, HostHft table) {
  HostHftRec* rec = Tables().Hft(table);
  if (!rec || !name) return 0;
  rec->name = name;
  rec->version = version;
  rec->published = true;
  return 1;
}

HostHft Find(const char* name, int32_t version) { return name ? Tables().FindPublishedHft(name, version) : nullptr; }

// In a table of 4 entries, index 3 is stored and returns 1, while 4 or -1 returns 0.
int32_t SetEntry(HostHft table, int32_t index, HostProc function) {
  HostHftRec* rec = Tables().Hft(table);
  if (!rec || index < 0 || static_cast<size_t>(index) >= rec->entries.size()) return 0;
  rec->entries[index] = function;
  return 1;
}

// A table with fewer entries hands back null, as the real host does.
HostProc GetEntry(HostHft table, int32_t index) {
  HostHftRec* rec = Tables().Hft(table);
  if (!rec || index < 0 || static_cast<size_t>(index) >= rec->entries.size()) return nullptr;
  return rec->entries[index];
}
}  // namespace

void ProvideHftServices(ServiceRegistry& registry) {
  registry.Provide<HostHftNew>(&New);
  registry.Provide<HostHftPublish>(&Publish);
  registry.Provide<HostHftFind>(&Find);
  registry.Provide<HostHftSetEntry>(&SetEntry);
  registry.Provide<HostHftGetEntry>(&GetEntry);
}

}  // namespace nf::host
