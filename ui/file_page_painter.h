// The File-page painter: owner of the place-event table and its host registration, and of the File pages
// it has seen.
#pragma once

#include <memory>
#include <set>

#include "core/event_table.h"
#include "sdk/host_types.h"

class CFilePageUIPainter {
 public:
  CFilePageUIPainter() = default;
  ~CFilePageUIPainter();
  CFilePageUIPainter(const CFilePageUIPainter&) = delete;
  CFilePageUIPainter& operator=(const CFilePageUIPainter&) = delete;

  bool HasPlaceTable() const { return m_placeTable != nullptr; }
  void AdoptPlaceTable(std::unique_ptr<HostEventTableBuffer> table, HostRegistration handle);

  // Follows the host's active frame.
  void TrackActiveFrame();

  std::unique_ptr<HostEventTableBuffer> m_placeTable;
  HostRegistration m_placeTableHandle = nullptr;
  std::set<HostFilePage> m_knownFilePages;
};

CFilePageUIPainter& GetFilePageUIPainter();
