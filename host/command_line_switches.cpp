/*
 * Looks up switches by name and raises a command line through the host's event table. The switches
 * live in the host just for the duration of the handler call.
 */
#include "host/command_line_switches.h"

#include "host/reference_host.h"
#include "sdk/event_tables.h"

namespace nf::host {

namespace {
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
}  // namespace

// The pointer refers into the stored vector, so it must not be kept past the next Set or Clear.
const CommandSwitch* CommandLineSwitches::Find(const std::string& name) const {
  for (const CommandSwitch& s : switches_) {
    if (SameName(s.name, name)) return &s;
  }
  return nullptr;
}

bool RaiseCommandLine(ReferenceHost& host, std::vector<CommandSwitch> switches) {
  host.commandLine().Set(std::move(switches));
  // The handler returns nothing, so an empty optional is what tells that none ran.
  std::optional<std::monostate> ran = host.CallHandler<HostAppEventTable::CommandLineHandler>(
      "app", HostAppEventTable::CommandLineReceived, host.handlerHostArgument());
  host.commandLine().Clear();
  return ran.has_value();
}

}  // namespace nf::host
