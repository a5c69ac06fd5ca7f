// Family 2: images decoded from a module's PNG resources.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/images.h"

namespace nf::host {
namespace {
// Loads images from a module's PNG resources, scales them and releases them. HostImages knows an
// image by a 64-bit id, and the module's handle is that id cast to a pointer type, so it must not
// be dereferenced.
HostImages& Images() { return ReferenceHost::Current().images(); }
uint64_t Id(HostImage image) { return reinterpret_cast<uint64_t>(image); }

void Release(HostImage image) { Images().Release(Id(image)); }
HostImage LoadPng(HINSTANCE module, int32_t resourceId) {
  return reinterpret_cast<HostImage>(Images().LoadPng(module, resourceId));
}
HostImage Scale(HostImage image, int32_t width, int32_t height, int32_t, int32_t) {
  return reinterpret_cast<HostImage>(Images().Scale(Id(image), width, height));
}
}  // namespace

void ProvideImageServices(ServiceRegistry& registry) {
  registry.Provide<HostImageRelease>(&Release);
  registry.Provide<HostImageLoadPng>(&LoadPng);
  registry.Provide<HostImageScale>(&Scale);
}

}  // namespace nf::host
