// Family 21: localisation registrations of modules.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/lang.h"

namespace nf::host {
namespace {
ReferenceHost& Host() { return ReferenceHost::Current(); }

HostLang RegisterModule(HINSTANCE module) { return module ? Host().NewLang(module) : nullptr; }
void UnregisterModule(HostLang handle) { Host().DestroyLang(handle); }
void SetLanguage(HostLang handle, int32_t language) {
  if (HostLangRec* rec = Host().Lang(handle)) rec->language = language;
}
int32_t GetUiLanguage() { return Host().options().uiLanguage; }
}  // namespace

void ProvideLangServices(ServiceRegistry& registry) {
  registry.Provide<HostLangRegisterModule>(&RegisterModule);
  registry.Provide<HostLangUnregisterModule>(&UnregisterModule);
  registry.Provide<HostLangSetLanguage>(&SetLanguage);
  registry.Provide<HostLangGetUiLanguage>(&GetUiLanguage);
}

}  // namespace nf::host
