/*
 * Points process-wide folders at a test's scratch folder and clears them again; a second
 * UseTestProfile keeps the existing profile.
 */
#include "tests/support/test_profile.h"

#include "platform/dpapi/dpapi.h"
#include "platform/kernel/files.h"

namespace nf::test {

TestProfile& UseTestProfile(std::unique_ptr<TestProfile>& profile, nf::host::HostOptions& options) {
  if (!profile) profile = std::make_unique<TestProfile>();
  if (!options.profileFolder) options.profileFolder = profile->profileFolder();
  nf::SetDataProtectionFolder(profile->keyFolder());
  nf::SetSharedTempFolder(profile->scratch.path());
  return *profile;
}

void EndTestProfile(std::unique_ptr<TestProfile>& profile) {
  // The settings are cleared first, so they do not name a folder already removed.
  nf::SetDataProtectionFolder("");
  nf::SetSharedTempFolder("");
  profile.reset();
}

}  // namespace nf::test
