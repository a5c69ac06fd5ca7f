// The reference host with the module's code started in it, for fuzz targets whose parsers reach the
// host (strings, file types, debugger output). Made at the first input and kept for the whole run, with
// a private profile that goes when the run ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/reference_host.h"

namespace nf::fuzz {

// One input's stay in the host: the debugger lines written meanwhile (kept only for this input, so a
// long run does not pile them up), and a check that the module released every host string it made.
class HostInput {
 public:
  HostInput();
  ~HostInput();
  HostInput(const HostInput&) = delete;
  HostInput& operator=(const HostInput&) = delete;

  nf::host::ReferenceHost& host() { return host_; }
  const std::vector<std::u16string>& debugLines() const;
  // Fails the run when host strings made since the start of the input are alive or one was misused.
  void CheckStrings() const;

 private:
  nf::host::ReferenceHost& host_;
  size_t bytes_;
  size_t wide_;
  int misuses_;
};

}  // namespace nf::fuzz
