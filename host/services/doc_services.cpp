// Family 26, documents, with the application's and the formats' services that open and activate them.
#include "host/documents.h"
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/documents.h"
#include "sdk/services/format.h"

namespace nf::host {
namespace {
// Opens, activates and closes documents for a module by passing the requests to the current host's
// HostDocuments, which also names the active document. Parameters without a name have no effect
// here.
ReferenceHost& Host() { return ReferenceHost::Current(); }
HostDocuments& Documents() { return Host().documents(); }

// A null path gives a null document without reaching HostDocuments.
HostDocument Open(const char16_t* path, const char16_t*, int32_t, int32_t) {
  return path ? Documents().Open(path) : nullptr;
}
int32_t Close(HostDocument document, int32_t, int32_t, int32_t) { return Documents().Close(document) ? 1 : 0; }
void Activate(HostDocument document) { Documents().Activate(document); }
HostDocument GetActive() { return Documents().ActiveDocument(); }
// The path comes as a host string handle, not as characters, so it is resolved first; a handle
// that does not resolve opens nothing and gives null.
HostDocument OpenAsNew(HostWideString path, int32_t) {
  HostWideStringRec* text = Host().strings().Wide(path);
  return text ? Documents().OpenAsNew(text->text) : nullptr;
}
}  // namespace

void ProvideDocumentServices(ServiceRegistry& registry) {
  registry.Provide<HostDocOpen>(&Open);
  registry.Provide<HostDocClose>(&Close);
  registry.Provide<HostAppActivateDoc>(&Activate);
  registry.Provide<HostAppGetActiveDoc>(&GetActive);
  registry.Provide<HostFormatOpenAsNew>(&OpenAsNew);
}

}  // namespace nf::host
