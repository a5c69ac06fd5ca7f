#include "tests/support/test_profile.h"

#include "platform/dpapi/dpapi.h"

namespace nf::test {

TestProfile& UseTestProfile(std::unique_ptr<TestProfile>& profile, nf::host::HostOptions& options) {
  if (!profile) profile = std::make_unique<TestProfile>();
  if (!options.profileFolder) options.profileFolder = profile->profileFolder();
  nf::SetDataProtectionFolder(profile->keyFolder());
  return *profile;
}

void EndTestProfile(std::unique_ptr<TestProfile>& profile) {
  nf::SetDataProtectionFolder("");
  profile.reset();
}

}  // namespace nf::test
