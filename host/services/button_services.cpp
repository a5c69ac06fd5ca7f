// Family 167: button wrappers.
#include "host/list_box_wrapper.h"
#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/base/utf.h"
#include "sdk/services/buttons.h"
#include "sdk/services/control_wrap.h"

namespace nf::host {
namespace {
// Lets a module release a wrapped button and change its attributes and image. The setters turn the
// opaque handle back into the current host's wrapper through Button, passing their own service
// name with it, and store the values in that record.
ControlWrappers& Wrappers() { return ReferenceHost::Current().controlWrappers(); }
// Looks the handle up as a button; the setters take a null result to mean that there is nothing to
// change.
ButtonWrapper* Button(HostControl button, const char* service) {
  return Wrappers().FindAs<ButtonWrapper>(reinterpret_cast<uint64_t>(button), kHostControlButton, service);
}

void Release(HostControl button) {
  Wrappers().Release(reinterpret_cast<uint64_t>(button), kHostControlButton, "HostButtonRelease");
}
void SetAttr1(HostControl button, int32_t value) {
  if (ButtonWrapper* b = Button(button, "HostButtonSetAttr1")) b->attr1 = value;
}
void SetAttr2(HostControl button, int32_t value) {
  if (ButtonWrapper* b = Button(button, "HostButtonSetAttr2")) b->attr2 = value;
}
void SetAttr4(HostControl button, int32_t value) {
  if (ButtonWrapper* b = Button(button, "HostButtonSetAttr4")) b->attr4 = value;
}
// A null name leaves the earlier image and its size as they were. The name arrives as UTF-16 and
// is kept as UTF-8.
void SetImage(HostControl button, const char16_t* name, int32_t width, int32_t height) {
  ButtonWrapper* b = Button(button, "HostButtonSetImage");
  if (!b || !name) return;
  b->image = Utf16ToUtf8(name);
  b->imageWidth = width;
  b->imageHeight = height;
}
}  // namespace

void ProvideButtonServices(ServiceRegistry& registry) {
  registry.Provide<HostButtonRelease>(&Release);
  registry.Provide<HostButtonSetAttr1>(&SetAttr1);
  registry.Provide<HostButtonSetAttr2>(&SetAttr2);
  registry.Provide<HostButtonSetAttr4>(&SetAttr4);
  registry.Provide<HostButtonSetImage>(&SetImage);
}

}  // namespace nf::host
