// Class-library stand-in: the application object, the library's start-up support, and (through the
// includes) windows, dialogs, controls, GDI objects and menus.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/classlib/common_controls.h"
#include "platform/classlib/controls.h"
#include "platform/classlib/dialog.h"
#include "platform/classlib/gdi_objects.h"
#include "platform/classlib/menu.h"
#include "platform/classlib/wnd.h"

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(LPCWSTR appName = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // Lets the module's own windows pre-translate a message: from the message's window up to its
  // top-level window, each attached window's PreTranslateMessage; TRUE when one consumed it.
  virtual BOOL PreTranslateMessage(MSG* msg);

  LPCWSTR m_pszAppName;
  // The module that holds the application object: where dialogs, menus and icons are found.
  HINSTANCE m_hInstance;
  CWnd* m_pMainWnd = nullptr;
};

// The application object of the module, or null.
CWinApp* AfxGetApp();
// The module whose resources the library loads: the one set last, else the application's module.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();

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
