// What a plug-in that tracks saved documents asks of the host: a document's path, the host's rule for
// equal paths, notices of saves that failed or were refused, and a File page's section to show.
#include "host/documents.h"
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/documents.h"
#include "sdk/services/file_page.h"
#include "sdk/services/strings.h"

namespace nf::host {
namespace {
ReferenceHost& Host() { return ReferenceHost::Current(); }
HostDocuments& Documents() { return Host().documents(); }

int32_t WideEquals(HostWideString handle, const char16_t* text) {
  HostWideStringRec* rec = Host().strings().Wide(handle);
  return rec && text && HostDocuments::SamePath(rec->text, text) ? 1 : 0;
}
void NotifySaveFailed(HostDocument document) { Documents().NoteSaveFailed(document); }
void NotifySaveRefused(HostDocument document) { Documents().NoteSaveRefused(document); }
int32_t ShowSection(HostFilePage page, const char* section) {
  return section && Documents().ShowSection(page, section) ? 1 : 0;
}
}  // namespace

void ProvideSaveTrackingServices(ServiceRegistry& registry) {
  registry.Provide<HostWideStringEquals>(&WideEquals);
  registry.Provide<HostDocNotifySaveFailed>(&NotifySaveFailed);
  registry.Provide<HostDocNotifySaveRefused>(&NotifySaveRefused);
  registry.Provide<HostFilePageShowSection>(&ShowSection);
}

}  // namespace nf::host
