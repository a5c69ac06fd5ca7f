// The reference host with the module's code started in it, for fuzz targets whose parsers reach the
// host (strings, file types, debugger output). Made at the first input and kept for the whole run, with
// a private profile that goes when the run ends.
#pragma once

#include <cstddef>

#include "host/reference_host.h"

namespace nf::fuzz {

nf::host::ReferenceHost& StartedHost();

// Taken before an input runs; Check() fails the run when the module left host strings alive or misused one.
class HostStringBalance {
 public:
  explicit HostStringBalance(nf::host::ReferenceHost& host);
  void Check() const;

 private:
  nf::host::ReferenceHost& host_;
  size_t bytes_;
  size_t wide_;
  int misuses_;
};

}  // namespace nf::fuzz
