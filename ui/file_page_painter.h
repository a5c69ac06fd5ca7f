// The File-page painter: every Drive account is a place in the Open and the Save As section of every
// frame's File page. It owns the places' page objects, adds places when accounts are stored and frames
// become active, follows the places store, and owns the place-event table and its host registration.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/lifecycle/event_table.h"
#include "core/stores/observer.h"
#include "sdk/host_types.h"

class CDocStoreSiteInfoRegistry;
class CGoogleSiteEntryPage;

// The page kind of a section: 0 Open, 1 Save As.
constexpr uint8_t kOpenPageKind = 0;
constexpr uint8_t kSaveAsPageKind = 1;

struct PlacePageEntry {
  std::unique_ptr<CGoogleSiteEntryPage> page;  // never null in the map
  uint8_t kind = kOpenPageKind;
};

class CFilePageUIPainter : public CObserver {
 public:
  CFilePageUIPainter();
  // Deletes every page; unregisters the place-event table. It stays attached to the places store, which
  // is destroyed after it and notifies nobody by then.
  ~CFilePageUIPainter() override;
  CFilePageUIPainter(const CFilePageUIPainter&) = delete;
  CFilePageUIPainter& operator=(const CFilePageUIPainter&) = delete;

  bool HasPlaceTable() const { return m_placeEventTable != nullptr; }
  void AdoptPlaceTable(std::unique_ptr<HostEventTableBuffer> table, HostRegistration handle);

  // Adds the account's place to each section of the File page that lacks it, with a new page each.
  // False for a null File page or when adding failed.
  bool AddPlaceToFrame(HostFilePage filePage, const std::u16string& account);
  // AddPlaceToFrame for the File page of every frame; always false.
  bool AddAccountPlaceToAllFrames(const std::u16string& account);
  // Follows the host's active frame: remembers its File page and fills the places every frame lacks.
  void TrackActiveFrame();
  void AddPlacesForAllSites();
  // Lists the account's existing pages again on the active frame; never makes pages.
  void AddPlace(const std::u16string& account);
  // The place leaves both sections of every frame's File page (the host gives its shown pages back),
  // page windows still open are destroyed, and then, with a store, the pages are detached and deleted.
  void RemovePlace(const std::u16string& placeKey, CDocStoreSiteInfoRegistry* store);
  // Refills the folder list of every page of the place.
  void RefreshSitePages(const std::u16string& placeKey);
  // The places store changed: a dropped account loses its place, any other change re-lists its pages.
  void Update(CSubject* subject) override;

  // "Google_" and the account key.
  static std::u16string PlaceKeyOf(const std::u16string& account);

  std::multimap<std::u16string, PlacePageEntry> m_pages;
  std::set<HostFilePage> m_knownFilePages;
  std::unique_ptr<HostEventTableBuffer> m_placeEventTable;
  HostRegistration m_placeEventHandle = nullptr;

 private:
  void DeletePage(std::multimap<std::u16string, PlacePageEntry>::iterator entry, CDocStoreSiteInfoRegistry* store);
};

// Made on first use, attached to the places store.
CFilePageUIPainter& GetFilePageUIPainter();

// The host's callbacks of a place: the page's window (dialog 106) under the host's window, and its end.
HWND CreatePlacePage(HWND parent, void* context);
void DestroyPlacePage(HWND page);
