// The command line the host hands the module: switches in the order given, each with a value (empty for
// a bare switch). The host holds it only while it raises the application event table's
// CommandLineReceived handler, as a host does with each command line that reaches a running instance.
#pragma once

#include <string>
#include <vector>

namespace nf::host {

class ReferenceHost;

struct CommandSwitch {
  std::string name;  // without a leading "/" or "-"
  std::u16string value;
};

class CommandLineSwitches {
 public:
  void Set(std::vector<CommandSwitch> switches) { switches_ = std::move(switches); }
  void Clear() { switches_.clear(); }
  // Names compare ignoring ASCII case, as switches typed by a person do; the first of a name wins.
  const CommandSwitch* Find(const std::string& name) const;
  const std::vector<CommandSwitch>& switches() const { return switches_; }

 private:
  std::vector<CommandSwitch> switches_;
};

// Hands the module this command line: the switches are set, the CommandLineReceived handler of the
// registered application event table runs, and the switches are cleared again. False when no handler ran
// (none registered, or the module is gone).
[[nodiscard]] bool RaiseCommandLine(ReferenceHost& host, std::vector<CommandSwitch> switches);

}  // namespace nf::host
