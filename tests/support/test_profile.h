// The settings file, data-protection key and temporary files of one test, all in its scratch folder.
#pragma once

#include <memory>
#include <string>

#include "host/reference_host.h"
#include "tests/support/scratch_folder.h"

namespace nf::test {

struct TestProfile {
  ScratchFolder scratch;
  std::string profileFolder() const { return scratch.Sub("profile"); }
  std::string keyFolder() const { return scratch.Sub("dpapi"); }
  std::string settingsFile() const { return profileFolder() + "/settings.json"; }
};

// Makes the profile when there is none yet, points the options (unless they name a profile folder) and
// the data protection of this process at it, and gives it back.
TestProfile& UseTestProfile(std::unique_ptr<TestProfile>& profile, nf::host::HostOptions& options);
// Forgets the profile and its key folder.
void EndTestProfile(std::unique_ptr<TestProfile>& profile);

}  // namespace nf::test
