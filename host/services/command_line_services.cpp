// Family 20: the switches of the command line the host is handing the module.
#include "host/command_line_switches.h"
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/command_line.h"

namespace nf::host {
namespace {
// Tells a module whether the host's command line has a switch and what value it carries. A null
// name counts as absent.
ReferenceHost& Host() { return ReferenceHost::Current(); }

int32_t HasSwitch(const char* name) { return name && Host().commandLine().Find(name) ? 1 : 0; }

// Index 0 is the one that can match: index 1 returns 0 even for a switch that is there.
int32_t GetSwitchValue(const char* name, int32_t index, HostWideString* value) {
  const CommandSwitch* found = name && index == 0 ? Host().commandLine().Find(name) : nullptr;
  if (value) {
    std::u16string text = found ? found->value : std::u16string();
    // An existing string keeps its handle and gets the new text, empty if nothing was found; a
    // null one is replaced by a new string.
    if (*value) {
      if (HostWideStringRec* rec = Host().strings().Wide(*value)) rec->text = std::move(text);
    } else {
      *value = Host().strings().NewWide(std::move(text));
    }
  }
  return found ? 1 : 0;
}
}  // namespace

void ProvideCommandLineServices(ServiceRegistry& registry) {
  registry.Provide<HostAppHasCommandSwitch>(&HasSwitch);
  registry.Provide<HostAppGetCommandSwitchValue>(&GetSwitchValue);
}

}  // namespace nf::host
