// The platform's credential prompt for a server that asks for authentication.
#pragma once

#include <string>

#include "platform/cred/cred.h"

// The identity of the last SSPI prompt, offered to the next one; released when replaced and when the
// session cache goes.
extern PSEC_WINNT_AUTH_IDENTITY_OPAQUE g_lastSspiIdentity;
void ReleaseLastSspiIdentity();

// The platform's major version, read once per process: below 6 the older prompt is used.
DWORD WindowsMajorVersion();

class CCredentialPrompt {
 public:
  explicit CCredentialPrompt(const std::u16string& hostName);
  ~CCredentialPrompt();
  CCredentialPrompt(const CCredentialPrompt&) = delete;
  CCredentialPrompt& operator=(const CCredentialPrompt&) = delete;

  [[nodiscard]] bool PromptSspi(std::u16string& userName, std::u16string& password);
  [[nodiscard]] bool PromptCredUI(std::u16string& userName, std::u16string& password);
  std::u16string FormatCaption() const;
  bool WasCancelled() const { return m_cancelled != 0; }

  std::u16string m_host;
  std::u16string m_displayName;
  unsigned char m_cancelled = 0;
  CREDENTIAL_TARGET_INFORMATIONW* m_targetInfo = nullptr;
  PSEC_WINNT_AUTH_IDENTITY_OPAQUE m_identity = nullptr;

 private:
  std::u16string ServerName() const;
};
