#include "tests/fuzz/fuzz_host.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/fuzz/fuzz_target.h"
#include "tests/support/in_process/in_process_attach.h"
#include "tests/support/test_profile.h"

namespace nf::fuzz {

namespace {
struct HostedModule {
  HostedModule() {
    nf::test::UseTestProfile(profile, options);
    host = std::make_unique<nf::host::ReferenceHost>(options);
    nf::test::AttachModuleInProcess(*host);
    if (!host->Start()) {
      std::fprintf(stderr, "fuzz: the reference host did not start the module\n");
      std::abort();
    }
  }
  ~HostedModule() {
    host->Stop();
    host.reset();
    nf::test::EndTestProfile(profile);
  }
  std::unique_ptr<nf::test::TestProfile> profile;
  nf::host::HostOptions options;
  std::unique_ptr<nf::host::ReferenceHost> host;
};
}  // namespace

nf::host::ReferenceHost& StartedHost() {
  static HostedModule hosted;
  return *hosted.host;
}

HostStringBalance::HostStringBalance(nf::host::ReferenceHost& host)
    : host_(host),
      bytes_(host.strings().LiveByteCount()),
      wide_(host.strings().LiveWideCount()),
      misuses_(host.strings().Misuses()) {}

void HostStringBalance::Check() const {
  const auto& strings = host_.strings();
  NF_FUZZ_CHECK(strings.LiveByteCount() == bytes_ && strings.LiveWideCount() == wide_,
                "host strings left alive: " + std::to_string(strings.LiveByteCount() - bytes_) + " byte, " +
                    std::to_string(strings.LiveWideCount() - wide_) + " wide");
  NF_FUZZ_CHECK(strings.Misuses() == misuses_, "host string handles misused");
}

}  // namespace nf::fuzz
