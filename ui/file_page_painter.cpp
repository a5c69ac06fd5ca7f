#include "ui/file_page_painter.h"

#include "core/host/host_call.h"
#include "core/lifecycle/first_use.h"

CFilePageUIPainter::~CFilePageUIPainter() {
  if (m_placeTableHandle) CallHost<HostFilePageUnregisterPlaceEvents>(m_placeTableHandle);
  m_placeTableHandle = nullptr;
}

void CFilePageUIPainter::AdoptPlaceTable(std::unique_ptr<HostEventTableBuffer> table, HostRegistration handle) {
  m_placeTable = std::move(table);
  m_placeTableHandle = handle;
}

void CFilePageUIPainter::TrackActiveFrame() {}

void CFilePageUIPainter::RemovePlace(const std::u16string&, CDocStoreSiteInfoRegistry&) {}

void CFilePageUIPainter::AddAccountPlaceToAllFrames(const std::u16string&) {}

namespace {
nf::FirstUse<CFilePageUIPainter> g_painter(u"File-page painter");
}

CFilePageUIPainter& GetFilePageUIPainter() { return g_painter.Get(); }
