// Family 21: the host's interface font.
#include "host/services/services.h"
#include "platform/win32/gdi.h"
#include "sdk/services/ui_font.h"

namespace nf::host {
namespace {
constexpr char16_t kUiFace[] = u"Segoe UI";
constexpr LONG kNormalWeight = 400;
constexpr BYTE kDefaultCharSet = 1;

// Sets only the weight, the character set and the face. The other fields, the height among them,
// keep what the caller put there.
void GetUiFont(LOGFONTW* font) {
  if (!font) return;
  font->lfWeight = kNormalWeight;
  font->lfCharSet = kDefaultCharSet;
  // The count includes the terminator: eight characters and a zero make 9 units, which must fit in
  // lfFaceName.
  static_assert(sizeof kUiFace / sizeof kUiFace[0] <= LF_FACESIZE);
  for (size_t i = 0; i < sizeof kUiFace / sizeof kUiFace[0]; ++i) font->lfFaceName[i] = kUiFace[i];
}
}  // namespace

void ProvideUiFontServices(ServiceRegistry& registry) { registry.Provide<HostLangGetUiFont>(&GetUiFont); }

}  // namespace nf::host
