// Family 166: HostControlWrap. The kinds' own services are in their families' files.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/control_wrap.h"

namespace nf::host {
namespace {
HostControl Wrap(HWND control, int32_t controlId, int32_t kind, int32_t) {
  return reinterpret_cast<HostControl>(ReferenceHost::Current().controlWrappers().Wrap(control, controlId, kind));
}
}  // namespace

void ProvideControlWrapServices(ServiceRegistry& registry) { registry.Provide<HostControlWrap>(&Wrap); }

}  // namespace nf::host
