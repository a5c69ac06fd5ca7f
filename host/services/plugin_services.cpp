// Families 149 and 275: plug-ins the host knows.
#include <string>

#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/plugin.h"

namespace nf::host {
namespace {
ReferenceHost& Host() { return ReferenceHost::Current(); }

// The switch names this module's inner name; any other plug-in is enabled.
int32_t IsDisabled(const char16_t* innerName, int32_t) {
  if (!innerName) return 0;
  return Host().options().pluginDisabled && std::u16string(innerName) == u"KavroInnerPluginNimbusfolio" ? 1 : 0;
}
int32_t Load(const char16_t* innerName) { return innerName && Host().plugins().LoadPlugin(innerName) ? 1 : 0; }
}  // namespace

void ProvidePluginServices(ServiceRegistry& registry) {
  registry.Provide<HostPluginIsDisabled>(&IsDisabled);
  registry.Provide<HostPluginLoad>(&Load);
}

}  // namespace nf::host
