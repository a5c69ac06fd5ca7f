#include <atomic>

#include "platform/classlib/afxwin.h"

namespace {
CWinApp* g_app = nullptr;
std::atomic<int> g_controlContainer{0};
std::atomic<int> g_initInstance{0};
}  // namespace

CWinApp::CWinApp(LPCWSTR appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
  ++g_initInstance;
  return TRUE;
}

int CWinApp::ExitInstance() { return 0; }

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

CWinApp* AfxGetApp() { return g_app; }

void AfxEnableControlContainer() { ++g_controlContainer; }

void AfxDllProcessAttach() {
  if (g_app) g_app->InitInstance();
}

void AfxDllProcessDetach() {
  if (g_app) g_app->ExitInstance();
}

namespace nf {
ClassLibCounters GetClassLibCounters() { return {g_controlContainer.load(), g_initInstance.load()}; }
void ResetClassLibCounters() {
  g_controlContainer = 0;
  g_initInstance = 0;
}
}  // namespace nf
