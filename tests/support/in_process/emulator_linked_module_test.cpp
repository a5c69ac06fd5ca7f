/*
 * Surrounds the linked module with a running emulator. The emulator must be up and the WinHTTP
 * settings must point at it before the module starts, so that no request can go to the real
 * addresses. Teardown runs the other way: the module stops while the emulator still answers, then
 * the process-wide settings are reset, and the emulator goes last.
 */
#include "tests/support/in_process/emulator_linked_module_test.h"

#include "core/lifecycle/app.h"
#include "emulator/client_config.h"
#include "platform/base/utf.h"
#include "platform/cred/cred.h"
#include "platform/winhttp/winhttp.h"

namespace nf::test {

void EmulatorLinkedModuleTest::SetUp() {
  nf::ClearCredentialPromptRecords();
  emulator_ = std::make_unique<nf::emu::DriveEmulator>(
      nf::emu::LoadClientsFromConf(std::string(NF_BIN_DIR) + "/nimbusfolio.conf"));
  ASSERT_TRUE(emulator_->Start());
  emulator_->AddUser(kUser, "Ann Example");
  nf::SetWinHttpConnectTo(emulator_->ConnectToMap());
  nf::SetWinHttpCaBundle(emulator_->CaFile());
  StartModule();
}

void EmulatorLinkedModuleTest::TearDown() {
  LinkedModuleTest::TearDown();
  nf::ResetWinHttpSettings();
  emulator_.reset();
}

std::string EmulatorLinkedModuleTest::ClientId() const {
  return nf::Utf16ToUtf8(theApp.m_googleClientId + theApp.m_clientIdSuffix);
}

std::u16string EmulatorLinkedModuleTest::SignInDirectly(const std::string& email) {
  nf::emu::TokenPair tokens = emulator_->IssueTokens(email, ClientId());
  // Tokens go straight into the app's state, with no sign-in dialog and nothing stored in the
  // registry.
  theApp.m_tokens.m_accessToken = nf::Utf8ToUtf16(tokens.accessToken);
  theApp.m_tokens.m_refreshToken = nf::Utf8ToUtf16(tokens.refreshToken);
  return theApp.m_tokens.m_accessToken;
}

}  // namespace nf::test
