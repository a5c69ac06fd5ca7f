// A test with the reference host alone (no module) on a profile of its own private folder, and the
// host's services as the module reaches them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/reference_host.h"
#include "platform/base/utf.h"
#include "tests/support/host_services.h"
#include "tests/support/scratch_folder.h"

class ScratchHostTest : public ::testing::Test {
 protected:
  ScratchHostTest() : host_(ProfileOptions(scratch_)) {}

  static nf::host::HostOptions ProfileOptions(const nf::test::ScratchFolder& scratch) {
    nf::host::HostOptions options;
    options.profileFolder = scratch.Sub("profile");
    return options;
  }
  template <class Service>
  typename Service::Function Get() {
    return HostServiceOf<Service>(host_);
  }
  // A file of the private folder, as the host names it.
  std::u16string Path(const std::string& name) { return nf::Utf8ToUtf16(scratch_.Sub(name)); }
  // That file written with these bytes.
  std::u16string File(const std::string& name, const std::string& content) {
    std::ofstream(scratch_.Sub(name), std::ios::binary) << content;
    return Path(name);
  }

  nf::test::ScratchFolder scratch_;  // made before the host, whose profile it holds
  nf::host::ReferenceHost host_;
};
