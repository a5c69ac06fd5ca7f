// The File-page painter: owner of the place-event table and its host registration, and of the File pages
// it has seen.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "core/lifecycle/event_table.h"
#include "sdk/host_types.h"

class CDocStoreSiteInfoRegistry;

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

  // The place of an account is being removed (place key "Google_" and the account key): its place and
  // pages leave the File page and the pages are detached from the registry. The File page's places are
  // not built yet, so there is nothing to remove; this is where that removal goes.
  void RemovePlace(const std::u16string& placeKey, CDocStoreSiteInfoRegistry& registry);

  // A newly signed-in account's place on the Open and Save As sections of every frame's File page. The
  // File page's places are not built yet, so nothing is shown; this is where they go.
  void AddAccountPlaceToAllFrames(const std::u16string& account);

  std::unique_ptr<HostEventTableBuffer> m_placeTable;
  HostRegistration m_placeTableHandle = nullptr;
  std::set<HostFilePage> m_knownFilePages;
};

CFilePageUIPainter& GetFilePageUIPainter();
