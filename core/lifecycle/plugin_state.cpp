/*
 * Holds the plug-in's shared state, built on first use, and picks the painter that suits the
 * host's interface. A painter counts as ready once the host has a file page.
 */
#include "core/lifecycle/plugin_state.h"

#include "core/host/host_call.h"
#include "core/lifecycle/first_use.h"
#include "platform/win32/gdi.h"

bool CRibbonUIPainter::IsReady() { return CallHost<HostAppGetFilePage>(nullptr) != nullptr; }

CPlugInState::CPlugInState() {
  HDC screen = GetDC(nullptr);
  float dpi = static_cast<float>(GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(nullptr, screen);
  // True from 150 % scaling upwards: 144 dpi gives 1.0, while 120 dpi gives about 0.83.
  m_highDpi = dpi / 96.0f / 1.5f >= 1.0f;
}

// The event tables are freed by the unload callback, not here.
CPlugInState::~CPlugInState() = default;

bool CPlugInState::CreatePainter() {
  std::shared_ptr<CUIPainter> painter;
  if (CallHost<HostAppIsRibbonUi>() != 0) painter = std::make_shared<CRibbonUIPainter>();
  // Assigned even when null, so the state drops an earlier painter if the host no longer uses the
  // ribbon.
  m_painter = painter;
  return painter ? painter->IsReady() : false;
}

namespace {
nf::FirstUse<CPlugInState> g_plugInState(u"plug-in state");
}

CPlugInState& GetPlugInState() { return g_plugInState.Get(); }
