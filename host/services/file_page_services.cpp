// Family 151: the File page.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/file_page.h"

namespace nf::host {
namespace {
ReferenceHost& Host() { return ReferenceHost::Current(); }

HostRegistration RegisterPlaceEvents(const void* table) { return Host().registrations().RegisterTableWithHandle("place", table); }
void UnregisterPlaceEvents(HostRegistration handle) { Host().registrations().UnregisterTable(handle); }
HostFilePageSection FindSection(HostFilePage page, const char* name) { return Host().filePages().FindSection(page, name); }
}  // namespace

void ProvideFilePageServices(ServiceRegistry& registry) {
  registry.Provide<HostFilePageRegisterPlaceEvents>(&RegisterPlaceEvents);
  registry.Provide<HostFilePageUnregisterPlaceEvents>(&UnregisterPlaceEvents);
  registry.Provide<HostFilePageFindSection>(&FindSection);
}

}  // namespace nf::host
