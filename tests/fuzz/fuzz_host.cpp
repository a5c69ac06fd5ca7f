/*
 * Keeps one started host for the whole process and measures each input against it. A HostInput
 * notes the host's string counts when it is made, and CheckStrings compares the current counts
 * with them, so a target calls it once the strings of that input should be gone. Debugger lines go
 * through a replaced sink into one shared buffer, which HostInput empties at both ends of its
 * life.
 */
#include "tests/fuzz/fuzz_host.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/kernel/kernel.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/in_process/attach_linked_module.h"
#include "tests/support/test_profile.h"

namespace nf::fuzz {

namespace {
std::vector<std::u16string>& InputLines() {
  static std::vector<std::u16string> lines;
  return lines;
}

struct HostedModule {
  HostedModule() {
    nf::test::UseTestProfile(profile, options);
    host = std::make_unique<nf::host::ReferenceHost>(options);
    nf::test::AttachLinkedModule(*host);
    if (!host->Start()) {
      std::fprintf(stderr, "fuzz: the reference host did not start the module\n");
      std::abort();
    }
    // Instead of the host's list, which would grow with every input.
    hostSink = nf::SetDebugOutputSink([](const std::u16string& line) { InputLines().push_back(line); });
  }
  ~HostedModule() {
    // The buffer in InputLines is first made after this object, so it is destroyed before it;
    // lines written during Stop must no longer go there.
    nf::SetDebugOutputSink(hostSink);
    host->Stop();
    host.reset();
    nf::test::EndTestProfile(profile);
  }
  std::unique_ptr<nf::test::TestProfile> profile;
  nf::host::HostOptions options;
  std::unique_ptr<nf::host::ReferenceHost> host;
  nf::DebugOutputSink hostSink;
};

nf::host::ReferenceHost& StartedHost() {
  static HostedModule hosted;
  return *hosted.host;
}
}  // namespace

// host_ is initialized first, so strings that startup leaves alive are already in the counts.
HostInput::HostInput()
    : host_(StartedHost()),
      bytes_(host_.strings().LiveByteCount()),
      wide_(host_.strings().LiveWideCount()),
      misuses_(host_.strings().Misuses()) {
  InputLines().clear();
}

HostInput::~HostInput() { InputLines().clear(); }

const std::vector<std::u16string>& HostInput::debugLines() const { return InputLines(); }

void HostInput::CheckStrings() const {
  const auto& strings = host_.strings();
  NF_FUZZ_CHECK(strings.LiveByteCount() == bytes_ && strings.LiveWideCount() == wide_,
                "host strings left alive: " + std::to_string(strings.LiveByteCount() - bytes_) + " byte, " +
                    std::to_string(strings.LiveWideCount() - wide_) + " wide");
  NF_FUZZ_CHECK(strings.Misuses() == misuses_, "host string handles misused");
}

}  // namespace nf::fuzz
