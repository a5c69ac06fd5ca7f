// Family 151: the File page.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/file_page.h"

namespace nf::host {
namespace {
// Registers a module's tables of place events, counts the requests to close a File page and finds
// a page's sections by name. A page handle is the address of the filePage record inside a frame.
ReferenceHost& Host() { return ReferenceHost::Current(); }

HostRegistration RegisterPlaceEvents(const void* table) { return Host().registrations().RegisterTableWithHandle("place", table); }
void UnregisterPlaceEvents(HostRegistration handle) { Host().registrations().UnregisterTable(handle); }
// The handle is compared with the address of each frame's page and not dereferenced, so an unknown
// or null one is ignored. The request is only counted; the frame is not closed here.
void Close(HostFilePage page) {
  HostDocuments& documents = Host().documents();
  for (size_t i = 0; i < documents.FrameCount(); ++i) {
    HostFrameRec* frame = documents.Frame(documents.FrameAt(i));
    if (frame && reinterpret_cast<HostFilePageRec*>(page) == &frame->filePage) {
      ++frame->filePage.closes;
      return;
    }
  }
}
HostFilePageSection FindSection(HostFilePage page, const char* name) { return Host().filePages().FindSection(page, name); }
}  // namespace

void ProvideFilePageServices(ServiceRegistry& registry) {
  registry.Provide<HostFilePageRegisterPlaceEvents>(&RegisterPlaceEvents);
  registry.Provide<HostFilePageUnregisterPlaceEvents>(&UnregisterPlaceEvents);
  registry.Provide<HostFilePageClose>(&Close);
  registry.Provide<HostFilePageFindSection>(&FindSection);
}

}  // namespace nf::host
