// Class-library stand-in: the application object and the library's own start-up support.
#pragma once

#include "platform/base/wintypes.h"

class CWinApp {
 public:
  explicit CWinApp(LPCWSTR appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // Lets the module's own windows pre-translate a message; TRUE when it was consumed.
  virtual BOOL PreTranslateMessage(MSG* msg);

  LPCWSTR m_pszAppName;
};

// The application object of the module, or null.
CWinApp* AfxGetApp();

// Support for ActiveX controls in dialogs; counted so tests see the call.
void AfxEnableControlContainer();

// The library's DLL entry: runs the application's InitInstance on attach and ExitInstance on detach.
void AfxDllProcessAttach();
void AfxDllProcessDetach();

namespace nf {
struct ClassLibCounters {
  int controlContainerEnabled;
  int initInstanceCalls;
};
ClassLibCounters GetClassLibCounters();
void ResetClassLibCounters();
}  // namespace nf
