// Family 172: bitmaps of host images, for the module's image lists.
#include <vector>

#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/win32/gdi.h"
#include "sdk/services/images.h"

namespace nf::host {
namespace {
HBITMAP FromImage(HostImage image, HDC) {
  const HostImageRecord* i = ReferenceHost::Current().images().Find(reinterpret_cast<uint64_t>(image), "HostBitmapFromImage");
  if (!i) return nullptr;
  // 32-bit bitmaps hold blue, green, red, alpha.
  std::vector<uint8_t> bgra(i->rgba.size());
  for (size_t p = 0; p + 3 < bgra.size(); p += 4) {
    bgra[p] = i->rgba[p + 2];
    bgra[p + 1] = i->rgba[p + 1];
    bgra[p + 2] = i->rgba[p];
    bgra[p + 3] = i->rgba[p + 3];
  }
  return CreateBitmap(i->width, i->height, 1, 32, bgra.data());
}
}  // namespace

void ProvideBitmapServices(ServiceRegistry& registry) { registry.Provide<HostBitmapFromImage>(&FromImage); }

}  // namespace nf::host
