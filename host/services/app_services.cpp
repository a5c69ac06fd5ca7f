// Family 20, application services: event-table registration, interface mode, File pages.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/app.h"

namespace nf::host {
namespace {
// The services are plain functions without a context argument, so the host is looked up anew each
// time this is called.
ReferenceHost& Host() { return ReferenceHost::Current(); }

// A handle already in *out is refilled; a null one is replaced by a new string. If the handle has
// no record, nothing is written.
void GetProductName(HostByteString* out) {
  if (!out) return;
  const std::string& name = Host().options().productName;
  if (*out) {
    if (HostByteStringRec* rec = Host().strings().Byte(*out)) rec->bytes = name;
  } else {
    *out = Host().strings().NewByte(name);
  }
}
// The handle comes by value, so this can fill an existing string but cannot hand back a new one as
// GetProductName does.
void GetTitle(HostWideString out) {
  if (HostWideStringRec* rec = Host().strings().Wide(out)) rec->text = Host().options().appTitle;
}
HWND GetMainWindow() { return Host().world().MainWindow(); }

// The tag is what tells the three kinds of table apart in the registrations. A null table is
// refused with 0 and nothing is added.
int32_t RegisterAppEventTable(const void* table) {
  if (!table) return 0;
  Host().registrations().AddTable("app", table);
  return 1;
}
int32_t RegisterDocEventTable(const void* table) {
  if (!table) return 0;
  Host().registrations().AddTable("doc", table);
  return 1;
}
int32_t RegisterMessageFilter(const void* table) {
  if (!table) return 0;
  Host().registrations().AddTable("filter", table);
  return 1;
}
int32_t IsRibbonUi() { return Host().options().ribbonUi ? 1 : 0; }
int32_t IsRightToLeft() { return Host().options().rightToLeft ? 1 : 0; }
HostFilePage GetFilePage(HostFrame frame) { return Host().FilePageOf(frame); }
// A negative index is refused before the cast, which would turn -1 into a huge unsigned number.
HostFrame GetFrame(int32_t index) { return index < 0 ? nullptr : Host().documents().FrameAt(static_cast<size_t>(index)); }
int32_t GetFrameCount() { return static_cast<int32_t>(Host().documents().FrameCount()); }
// Only the pair (1, 0) gives the configured menu highlight; any other combination gives white.
uint32_t GetThemeColor(int32_t which, int32_t variant) {
  return which == 1 && variant == 0 ? Host().options().menuHighlightColour : 0xFFFFFF;
}
}  // namespace

// Provide throws for a pair that already has a name, so this may run only once for a given
// registry.
void ProvideAppServices(ServiceRegistry& registry) {
  registry.Provide<HostAppGetProductName>(&GetProductName);
  registry.Provide<HostAppGetTitle>(&GetTitle);
  registry.Provide<HostAppGetMainWindow>(&GetMainWindow);
  registry.Provide<HostAppRegisterAppEventTable>(&RegisterAppEventTable);
  registry.Provide<HostAppRegisterDocEventTable>(&RegisterDocEventTable);
  registry.Provide<HostAppRegisterMessageFilter>(&RegisterMessageFilter);
  registry.Provide<HostAppIsRibbonUi>(&IsRibbonUi);
  registry.Provide<HostAppIsRightToLeft>(&IsRightToLeft);
  registry.Provide<HostAppGetFilePage>(&GetFilePage);
  registry.Provide<HostAppGetFrame>(&GetFrame);
  registry.Provide<HostAppGetFrameCount>(&GetFrameCount);
  registry.Provide<HostAppGetThemeColor>(&GetThemeColor);
}

}  // namespace nf::host
