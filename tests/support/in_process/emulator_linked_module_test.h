// LinkedModuleTest with the Google emulator running in this process: the linked module talks to it over
// HTTPS with verification on, Google's real addresses reaching it through the connect-to map.
#pragma once

#include <memory>
#include <string>

#include "emulator/drive_emulator.h"
#include "tests/support/in_process/linked_module_test.h"

namespace nf::test {

class EmulatorLinkedModuleTest : public LinkedModuleTest {
 protected:
  static constexpr const char* kUser = "ann@example.com";

  void SetUp() override;
  void TearDown() override;
  // The module's current access token becomes a valid one of the user.
  std::u16string SignInDirectly(const std::string& email = kUser);
  std::string ClientId() const;

  std::unique_ptr<nf::emu::DriveEmulator> emulator_;
};

}  // namespace nf::test
