// The reference host with the module's objects linked into the benchmark, reaching the emulator process
// through the connect-to map and its CA.
#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "host/reference_host.h"
#include "platform/winhttp/winhttp.h"
#include "tests/support/in_process/attach_linked_module.h"

namespace nf::bench {

// Started on a profile of the run folder, the module's warnings on standard error; null (after saying
// so) when the module does not start.
inline std::unique_ptr<nf::host::ReferenceHost> StartLinkedHost(const EmulatorProcess& emulator,
                                                                const RunFolder& scratch, const char* program) {
  nf::SetWinHttpConnectTo(emulator.ConnectToMap());
  nf::SetWinHttpCaBundle(emulator.CaFile());
  nf::host::HostOptions options;
  options.profileFolder = scratch.Sub("profile");
  options.echoWarnings = true;
  auto host = std::make_unique<nf::host::ReferenceHost>(options);
  nf::test::AttachLinkedModule(*host);
  if (!host->Start()) {
    std::cerr << program << ": the module did not start\n";
    return nullptr;
  }
  return host;
}

}  // namespace nf::bench
