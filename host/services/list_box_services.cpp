// Family 168: list-box wrappers.
#include "host/list_box_wrapper.h"
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/control_wrap.h"
#include "sdk/services/list_boxes.h"

namespace nf::host {
namespace {
// Gives a module access to its list-box wrappers: images, items with their data and pins, handlers
// and batches of updates. Apart from Release, the services resolve their handle through List, and
// those for item data and pins then ask the wrapper for the record at an index. If either step
// gives null, a setter does nothing and a getter answers null or 0. Handlers are stored here, not
// called.
ControlWrappers& Wrappers() { return ReferenceHost::Current().controlWrappers(); }
ListBoxWrapper* List(HostControl list, const char* service) {
  return Wrappers().FindAs<ListBoxWrapper>(reinterpret_cast<uint64_t>(list), kHostControlListBox, service);
}

// An unknown list or a null name gives -1 and adds nothing; otherwise the result is the wrapper's
// own.
int32_t AddImage(HostControl list, const char16_t* name, int32_t width, int32_t height) {
  ListBoxWrapper* l = List(list, "HostListBoxAddImage");
  return l && name ? l->AddImage(name, width, height) : -1;
}
// The image number goes to the wrapper as it came; an unknown list or a null text gives -1.
int32_t AddItem(HostControl list, const char16_t* text, int32_t image) {
  ListBoxWrapper* l = List(list, "HostListBoxAddItem");
  return l && text ? l->AddItem(text, image) : -1;
}
// Batches nest by counting: two calls in a row raise updateDepth by 2. Ending one is left to the
// wrapper's own EndUpdate.
void BeginUpdate(HostControl list) {
  if (ListBoxWrapper* l = List(list, "HostListBoxBeginUpdate")) ++l->updateDepth;
}
void DeleteItem(HostControl list, int32_t index) {
  if (ListBoxWrapper* l = List(list, "HostListBoxDeleteItem")) l->DeleteItem(index);
}
void EndUpdate(HostControl list) {
  if (ListBoxWrapper* l = List(list, "HostListBoxEndUpdate")) l->EndUpdate();
}
// Null can mean an unknown list, a missing item or an item whose data is null.
void* GetItemData(HostControl list, int32_t index) {
  ListBoxWrapper* l = List(list, "HostListBoxGetItemData");
  ListBoxWrapper::ItemRecord* r = l ? l->Item(index) : nullptr;
  return r ? r->data : nullptr;
}
HWND GetWindow(HostControl list) {
  ListBoxWrapper* l = List(list, "HostListBoxGetWindow");
  return l ? l->window : nullptr;
}
// A missing item also gives 0, so that answer does not show that the item exists.
int32_t IsPinned(HostControl list, int32_t index) {
  ListBoxWrapper* l = List(list, "HostListBoxIsPinned");
  ListBoxWrapper::ItemRecord* r = l ? l->Item(index) : nullptr;
  return r && r->pinned ? 1 : 0;
}
void Release(HostControl list) {
  Wrappers().Release(reinterpret_cast<uint64_t>(list), kHostControlListBox, "HostListBoxRelease");
}
// The wrapper holds one activate handler, so a second call replaces the first.
void SetActivateHandler(HostControl list, HostListItemHandler handler) {
  if (ListBoxWrapper* l = List(list, "HostListBoxSetActivateHandler")) l->activateHandler = handler;
}
void SetAttr10(HostControl list, int32_t value) {
  if (ListBoxWrapper* l = List(list, "HostListBoxSetAttr10")) l->attr10 = value;
}
// The earlier pointer is overwritten and not freed, so the caller must deal with the old data
// before replacing it. A missing item is skipped without notice to the caller.
void SetItemData(HostControl list, int32_t index, void* data) {
  ListBoxWrapper* l = List(list, "HostListBoxSetItemData");
  if (ListBoxWrapper::ItemRecord* r = l ? l->Item(index) : nullptr) r->data = data;
}
void SetOwner(HostControl list, void* owner, int32_t) {
  if (ListBoxWrapper* l = List(list, "HostListBoxSetOwner")) l->owner = owner;
}
void SetPinHandler(HostControl list, HostListItemHandler handler) {
  if (ListBoxWrapper* l = List(list, "HostListBoxSetPinHandler")) l->pinHandler = handler;
}
// Any non-zero value pins: 1, 2 and -1 are all stored as true. The pin handler is not called here.
void SetPinned(HostControl list, int32_t index, int32_t pinned, int32_t) {
  ListBoxWrapper* l = List(list, "HostListBoxSetPinned");
  if (ListBoxWrapper::ItemRecord* r = l ? l->Item(index) : nullptr) r->pinned = pinned != 0;
}
}  // namespace

void ProvideListBoxServices(ServiceRegistry& registry) {
  registry.Provide<HostListBoxAddImage>(&AddImage);
  registry.Provide<HostListBoxAddItem>(&AddItem);
  registry.Provide<HostListBoxBeginUpdate>(&BeginUpdate);
  registry.Provide<HostListBoxDeleteItem>(&DeleteItem);
  registry.Provide<HostListBoxEndUpdate>(&EndUpdate);
  registry.Provide<HostListBoxGetItemData>(&GetItemData);
  registry.Provide<HostListBoxGetWindow>(&GetWindow);
  registry.Provide<HostListBoxIsPinned>(&IsPinned);
  registry.Provide<HostListBoxRelease>(&Release);
  registry.Provide<HostListBoxSetActivateHandler>(&SetActivateHandler);
  registry.Provide<HostListBoxSetAttr10>(&SetAttr10);
  registry.Provide<HostListBoxSetItemData>(&SetItemData);
  registry.Provide<HostListBoxSetOwner>(&SetOwner);
  registry.Provide<HostListBoxSetPinHandler>(&SetPinHandler);
  registry.Provide<HostListBoxSetPinned>(&SetPinned);
}

}  // namespace nf::host
