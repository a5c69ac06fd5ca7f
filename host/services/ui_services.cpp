// Family 30: cursors and message boxes. A message box asks the host's user (the UI driver).
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/ui.h"

namespace nf::host {
namespace {
ReferenceHost& Host() { return ReferenceHost::Current(); }

// A cursor handle carries its kind; kind 0 must still be a non-null handle.
HostCursor GetCursor(int32_t kind) { return reinterpret_cast<HostCursor>(static_cast<intptr_t>(0x100 + kind)); }
void SetCursor(HostCursor cursor) {
  int32_t kind = static_cast<int32_t>(reinterpret_cast<intptr_t>(cursor) - 0x100);
  Host().world().ShowCursor(kind);
}

int32_t MessageBox(const char16_t* text, uint32_t style, const char16_t* caption, int32_t, HWND parent) {
  return Host().driver().MessageBox(text ? text : u"", style, caption ? caption : u"", parent);
}
void PrepareDialog(HWND dialog) { Host().registrations().RecordPreparedDialog(dialog); }
}  // namespace

void ProvideUiServices(ServiceRegistry& registry) {
  registry.Provide<HostUiGetCursor>(&GetCursor);
  registry.Provide<HostUiSetCursor>(&SetCursor);
  registry.Provide<HostUiMessageBox>(&MessageBox);
  registry.Provide<HostUiPrepareDialog>(&PrepareDialog);
}

}  // namespace nf::host
