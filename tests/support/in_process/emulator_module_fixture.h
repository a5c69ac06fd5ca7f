// The module's code in-process under the reference host, talking to the Google emulator over HTTPS
// with verification on: Google's real addresses reach the emulator through the connect-to map.
#pragma once

#include <memory>
#include <string>

#include "emulator/drive_emulator.h"
#include "tests/support/in_process/in_process_module_fixture.h"

namespace nf::test {

class EmulatorModuleTest : public InProcessModuleTest {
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
