/*
 * Keeps a pointer to the current application object, which registers itself on construction, and
 * answers module-handle queries from it. The attach and detach functions forward to its
 * InitInstance and ExitInstance and do nothing without one. Two atomic counters record calls until
 * they are reset.
 */
#include <atomic>

#include "platform/classlib/afxwin.h"
#include "platform/kernel/resources.h"

namespace {
CWinApp* g_app = nullptr;
HINSTANCE g_resourceHandle = nullptr;
std::atomic<int> g_controlContainer{0};
std::atomic<int> g_initInstance{0};
}  // namespace

CWinApp::CWinApp(LPCWSTR appName) : m_pszAppName(appName), m_hInstance(nf::ModuleFromAddress(this)) { g_app = this; }

CWinApp::~CWinApp() {
  // An older object that dies must not unregister a newer one that has replaced it.
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
  ++g_initInstance;
  return TRUE;
}

int CWinApp::ExitInstance() { return 0; }

CWinApp* AfxGetApp() { return g_app; }

HINSTANCE AfxGetResourceHandle() {
  // An explicitly set handle wins over the application's own module.
  if (g_resourceHandle) return g_resourceHandle;
  return g_app ? g_app->m_hInstance : nullptr;
}

void AfxSetResourceHandle(HINSTANCE module) { g_resourceHandle = module; }

HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }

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
