/*
 * Defines the application object, whose start-up runs the base class's step.
 */
#include "core/lifecycle/app.h"

CNimbusfolioApp::CNimbusfolioApp() : CWinApp(nullptr) {}

CNimbusfolioApp::~CNimbusfolioApp() = default;

BOOL CNimbusfolioApp::InitInstance() {
  CWinApp::InitInstance();
  return TRUE;
}
