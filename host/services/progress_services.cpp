// Family 22: progress bars.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/progress.h"

namespace nf::host {
namespace {
ProgressBars& Bars() { return ReferenceHost::Current().progress(); }
// A progress handle is the bar's numeric id cast to a pointer type, not an address. This undoes
// the cast in Create, and the handle must not be dereferenced.
uint64_t Id(HostProgress bar) { return reinterpret_cast<uint64_t>(bar); }

HostProgress Create(HWND owner, int32_t) { return reinterpret_cast<HostProgress>(Bars().Create(owner)); }
// The bar is looked up afresh on each call, so an id that Find does not know is ignored. A null
// text sets an empty one.
void SetText(HostProgress bar, const char16_t* text) {
  if (ProgressBar* b = Bars().Find(Id(bar))) Bars().SetText(*b, text ? text : u"");
}
// Both limits are stored as given: their order is not checked, and the position is not adjusted
// here.
void SetRange(HostProgress bar, int32_t minimum, int32_t maximum) {
  if (ProgressBar* b = Bars().Find(Id(bar))) {
    b->minimum = minimum;
    b->maximum = maximum;
  }
}
void SetPos(HostProgress bar, int32_t position) {
  if (ProgressBar* b = Bars().Find(Id(bar))) Bars().SetPosition(*b, position);
}
void Update(HostProgress bar) {
  if (ProgressBar* b = Bars().Find(Id(bar))) Bars().Update(*b);
}
// An unknown bar gives 0, which the caller cannot tell from a bar that stands at 0.
int32_t GetPos(HostProgress bar) {
  ProgressBar* b = Bars().Find(Id(bar));
  return b ? b->position : 0;
}
void Destroy(HostProgress bar) { Bars().Destroy(Id(bar)); }
}  // namespace

void ProvideProgressServices(ServiceRegistry& registry) {
  registry.Provide<HostProgressCreate>(&Create);
  registry.Provide<HostProgressSetText>(&SetText);
  registry.Provide<HostProgressSetRange>(&SetRange);
  registry.Provide<HostProgressSetPos>(&SetPos);
  registry.Provide<HostProgressUpdate>(&Update);
  registry.Provide<HostProgressGetPos>(&GetPos);
  registry.Provide<HostProgressDestroy>(&Destroy);
}

}  // namespace nf::host
