// Family 169: label wrappers.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/base/utf.h"
#include "sdk/services/control_wrap.h"
#include "sdk/services/label.h"

namespace nf::host {
namespace {
// Changes label wrappers for a module: font size, text colour, text style and an image, which
// comes from a host image or from a name. Apart from Release, the services resolve their handle
// through Label and do nothing if it finds no label. The setters record the values in the wrapper
// and send nothing to its window.
ControlWrappers& Wrappers() { return ReferenceHost::Current().controlWrappers(); }
LabelWrapper* Label(HostControl label, const char* service) {
  return Wrappers().FindAs<LabelWrapper>(reinterpret_cast<uint64_t>(label), kHostControlLabel, service);
}

HWND GetWindow(HostControl label) {
  LabelWrapper* l = Label(label, "HostLabelGetWindow");
  return l ? l->window : nullptr;
}
void Release(HostControl label) { Wrappers().Release(reinterpret_cast<uint64_t>(label), kHostControlLabel, "HostLabelRelease"); }
// The size and the four further numbers are replaced together, so a call cannot keep part of the
// earlier setting.
void SetFontSize(HostControl label, int32_t size, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (LabelWrapper* l = Label(label, "HostLabelSetFontSize")) l->fontSize = LabelWrapper::FontSize{size, {a, b, c, d}};
}
void SetImage(HostControl label, HostImage image, int32_t width, int32_t height) {
  LabelWrapper* l = Label(label, "HostLabelSetImage");
  if (!l) return;
  // The label keeps its own description: the caller releases the image right after.
  const HostImageRecord* i = ReferenceHost::Current().images().Find(reinterpret_cast<uint64_t>(image), "HostLabelSetImage");
  // An unknown image leaves the label's earlier image and size in place.
  if (!i) return;
  // Parentheses mark an image given by handle and quotation marks, in SetImageByName, one given by
  // name, so an origin and a name with the same text stay distinct.
  l->image = "(" + i->origin + ")";
  l->imageWidth = width;
  l->imageHeight = height;
}
void SetImageByName(HostControl label, HostWideString name, int32_t width, int32_t height) {
  LabelWrapper* l = Label(label, "HostLabelSetImageByName");
  if (!l) return;
  const HostWideStringRec* text = ReferenceHost::Current().strings().Wide(name);
  // A string that does not resolve changes nothing, while an empty one is stored as a pair of
  // quotation marks.
  if (!text) return;
  l->image = "\"" + Utf16ToUtf8(text->text) + "\"";
  l->imageWidth = width;
  l->imageHeight = height;
}
void SetTextColor(HostControl label, uint32_t colour) {
  if (LabelWrapper* l = Label(label, "HostLabelSetTextColor")) l->textColour = colour;
}
void SetTextStyle(HostControl label, const char16_t* style) {
  // A null style is stored as an empty string and so replaces the earlier style.
  if (LabelWrapper* l = Label(label, "HostLabelSetTextStyle")) l->textStyle = std::u16string(style ? style : u"");
}
}  // namespace

void ProvideLabelServices(ServiceRegistry& registry) {
  registry.Provide<HostLabelGetWindow>(&GetWindow);
  registry.Provide<HostLabelRelease>(&Release);
  registry.Provide<HostLabelSetFontSize>(&SetFontSize);
  registry.Provide<HostLabelSetImage>(&SetImage);
  registry.Provide<HostLabelSetImageByName>(&SetImageByName);
  registry.Provide<HostLabelSetTextColor>(&SetTextColor);
  registry.Provide<HostLabelSetTextStyle>(&SetTextStyle);
}

}  // namespace nf::host
