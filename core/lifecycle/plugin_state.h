// The plug-in state object and the painter that tells whether the module can work in the host's interface.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "core/lifecycle/event_table.h"
#include "sdk/host_types.h"
#include "ui/documents/drive_doc_record.h"

class CLoginPrompt;

class CUIPainter {
 public:
  virtual ~CUIPainter() = default;
  virtual void Prepare() {}
  virtual void Paint() = 0;
  virtual bool IsReady() { return false; }
};

class CRibbonUIPainter : public CUIPainter {
 public:
  void Prepare() override {}
  void Paint() override {}
  // Ready when the host hands out a File page for its active frame.
  bool IsReady() override;
};

class CPlugInState {
 public:
  CPlugInState();
  ~CPlugInState();
  CPlugInState(const CPlugInState&) = delete;
  CPlugInState& operator=(const CPlugInState&) = delete;

  // A ribbon painter when the host runs its ribbon interface, else none; true when the new one is ready.
  [[nodiscard]] bool CreatePainter();

  std::shared_ptr<CUIPainter> m_painter;
  std::unique_ptr<HostEventTableBuffer> m_appEventTable;
  std::unique_ptr<HostEventTableBuffer> m_messageFilterTable;
  std::unique_ptr<HostEventTableBuffer> m_docEventTable;
  bool m_highDpi = false;
  std::unique_ptr<HostEventTableBuffer> m_recentProviderTable;
  HostRegistration m_recentProviderHandle = nullptr;
  unsigned char m_pickerResult = 0;
  std::u16string m_callerFilePath;
  std::list<std::u16string> m_producedFiles;
  std::u16string m_pickerAccount;
  // Files handed out in mode 4, until the caller finishes them.
  DriveDocList m_handedOutFiles;
  unsigned char m_shellOpenAllowed = 0;
  bool m_initialized = false;
  // The browser sign-in's wait (ui/sign_in). The prompt is owned here while it runs, null otherwise.
  CLoginPrompt* m_loginPrompt = nullptr;
  std::u16string m_authCode;
  bool m_signInPending = false;
  // The state the relay's answer must carry for the wait that runs; never shown or logged.
  std::u16string m_signInState;
  // The authorisation address of the wait that runs (it holds the state and the PKCE challenge).
  std::u16string m_signInAddress;
  // The relay's answer (a code or an error) arrived for the wait that runs.
  bool m_signInAnswered = false;

  // Starts a wait bound to this state: false when one already runs (it is left as it is).
  [[nodiscard]] bool StartSignInWait(const std::u16string& state);
  // Runs the wait dialog modally until it closes; returns at once when a wait's dialog already runs,
  // and shows no dialog when the answer came before it could be shown.
  void RunSignInWaitDialog();
  // Ends the wait: closes its dialog when the window exists, or lets it not start.
  void CloseSignInWaitDialog();
};

CPlugInState& GetPlugInState();
