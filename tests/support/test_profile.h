// The settings file, data-protection key and temporary files of one test, all in its scratch folder.
// The scratch folder also stands in for the shared temporary folder under which the user's own
// temporary folder is made when $TMPDIR is not set.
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

// Makes the profile when there is none yet, points the options (unless they name a profile folder), the
// data protection and the shared temporary folder of this process at it, and gives it back.
TestProfile& UseTestProfile(std::unique_ptr<TestProfile>& profile, nf::host::HostOptions& options);
// Forgets the profile, its key folder and its shared temporary folder.
void EndTestProfile(std::unique_ptr<TestProfile>& profile);

}  // namespace nf::test
