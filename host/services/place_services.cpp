// Family 166: the places of a File page section.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/places.h"

namespace nf::host {
namespace {
ReferenceHost& Host() { return ReferenceHost::Current(); }
FilePages& Pages() { return Host().filePages(); }
// A null pointer becomes an empty string, because building a std::basic_string from null is
// undefined. Callers may therefore leave out a title or an icon name.
template <class Char>
std::basic_string<Char> Text(const Char* text) {
  return text ? std::basic_string<Char>(text) : std::basic_string<Char>();
}

// Text makes copies of the key, title and icon name, so the caller's buffers need to last only for
// this call. An unknown section or a null key adds nothing, and the caller gets no sign of it.
void Add(HostFilePageSection section, const char* key, HostPlacePageCreator create, HostPlacePageDestroyer destroy,
         void* context, const char16_t* title, const char16_t* iconName, int32_t last) {
  HostFilePageSectionRec* s = Pages().Section(section);
  if (!s || !key) return;
  Pages().Add(*s, HostPlaceRec{Text(key), create, destroy, context, Text(title), Text(iconName), last, 0});
}
// The section and the key are tested before Find runs, so a missing one gives 0, the same answer
// as a key that was not found.
int32_t Exists(HostFilePageSection section, const char* key) {
  HostFilePageSectionRec* s = Pages().Section(section);
  return s && key && FilePages::Find(*s, key) ? 1 : 0;
}
// The host keeps no keys of its own for place pages.
int32_t PreTranslateMessage(void*, MSG*) { return 0; }
// Only counts the request in the section's record; nothing is redrawn here.
void Refresh(HostFilePageSection section) {
  if (HostFilePageSectionRec* s = Pages().Section(section)) ++s->refreshes;
}
void Remove(HostFilePageSection section, const char* key) {
  HostFilePageSectionRec* s = Pages().Section(section);
  if (s && key) Pages().Remove(*s, key);
}
void SetAttr15(HostFilePageSection section, const char* key, int32_t value) {
  HostFilePageSectionRec* s = Pages().Section(section);
  if (!s || !key) return;
  // The loop does not stop at the first match, so each record with this key takes the value. A key
  // that no record has changes nothing.
  for (HostPlaceRec& p : s->places) {
    if (p.key == key) p.attr15 = value;
  }
}
}  // namespace

void ProvidePlaceServices(ServiceRegistry& registry) {
  registry.Provide<HostPlaceAdd>(&Add);
  registry.Provide<HostPlaceExists>(&Exists);
  registry.Provide<HostPlacePreTranslateMessage>(&PreTranslateMessage);
  registry.Provide<HostPlaceRefresh>(&Refresh);
  registry.Provide<HostPlaceRemove>(&Remove);
  registry.Provide<HostPlaceSetAttr15>(&SetAttr15);
}

}  // namespace nf::host
