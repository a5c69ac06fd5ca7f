// The module's application object.
#pragma once

#include <string>

#include "cloud/drive/drive_records.h"
#include "platform/classlib/afxwin.h"
#include "sdk/host_types.h"

class CNimbusfolioApp : public CWinApp {
 public:
  CNimbusfolioApp();
  ~CNimbusfolioApp() override;

  BOOL InitInstance() override;

  // Localisation of dialogs and menus; null until init.
  HostLang m_localizationHandle = nullptr;
  // The one token set of the process, and the root folder of the account just signed in.
  COAuthTokenSet m_tokens;
  CDriveFileFields m_rootFolder;
  // The configuration set chosen at init.
  std::u16string m_googleClientId;
  std::u16string m_googleClientSecret;
  std::u16string m_signInRelayUrl;
  std::u16string m_googleScope;
  // Shared by both sets: appended to the client identifier by token requests, and the redirect address
  // of token refreshes.
  std::u16string m_clientIdSuffix;
  std::u16string m_refreshRedirectUrl;
};

extern CNimbusfolioApp theApp;
