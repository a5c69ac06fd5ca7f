/*
 * Keeps a Google Drive place for each stored account in the Open and Save As sections of the
 * host's File pages. The multimap m_pages owns the page objects under the place key, while the
 * host gets raw pointers to them, so RemovePlace takes a place from the host before its page is
 * deleted. AddPlaceToFrame makes pages, whereas AddPlace only lists existing ones.
 * GetFilePageUIPainter attaches the painter to the account registry, whose changes then arrive
 * through Update.
 */
#include "ui/file_page_painter.h"

#include <exception>
#include <iterator>
#include <vector>

#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/lifecycle/first_use.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "platform/win32/foreground.h"
#include "res/dialogs.h"
#include "ui/site_entry_page.h"

namespace {
constexpr std::u16string_view kPlacePrefix = u"Google_";
constexpr const char16_t* kPlaceIcon = u"file_open_add_place_Google_Drive_24";
constexpr int32_t kPlaceLast = -1;

struct SectionKind {
  const char* name;
  uint8_t kind;
};
constexpr SectionKind kSections[] = {{"File_Main_FilePageOpen", kOpenPageKind},
                                     {"File_Main_FilePageSaveAs", kSaveAsPageKind}};

// The page is handed over without ownership: it becomes the context of CreatePlacePage and stays
// owned by m_pages.
void ListPlace(HostFilePageSection section, const std::string& key, CGoogleSiteEntryPage* page,
               const std::u16string& account) {
  CallHost<HostPlaceAdd>(section, key.c_str(), &CreatePlacePage, &DestroyPlacePage, page, account.c_str(), kPlaceIcon,
                         kPlaceLast);
  CallHost<HostPlaceSetAttr15>(section, key.c_str(), 1);
  CallHost<HostPlaceRefresh>(section);
}

bool IsGoogleService(const CDocStoreSiteInfoRegistry& store) {
  return store.m_serviceName == SettingsKeyLayout::kGoogleService;
}
}  // namespace

CFilePageUIPainter::CFilePageUIPainter() = default;

// The table is freed after the unregistering, so that it outlives the registration it was adopted
// with.
CFilePageUIPainter::~CFilePageUIPainter() {
  m_pages.clear();
  if (m_placeEventHandle) CallHost<HostFilePageUnregisterPlaceEvents>(m_placeEventHandle);
  m_placeEventHandle = nullptr;
  m_placeEventTable.reset();
  m_knownFilePages.clear();
}

void CFilePageUIPainter::AdoptPlaceTable(std::unique_ptr<HostEventTableBuffer> table, HostRegistration handle) {
  m_placeEventTable = std::move(table);
  m_placeEventHandle = handle;
}

// The account ann gives Google_ann, the key both of the host's place and of the entries in
// m_pages.
std::u16string CFilePageUIPainter::PlaceKeyOf(const std::u16string& account) {
  return std::u16string(kPlacePrefix) + account;
}

// True also when a section is missing or already has the place; the first exception ends the loop
// with false and leaves a later section untried.
bool CFilePageUIPainter::AddPlaceToFrame(HostFilePage filePage, const std::u16string& account) {
  if (!filePage) return false;
  const std::u16string placeKey = PlaceKeyOf(account);
  for (const SectionKind& s : kSections) {
    HostFilePageSection section = nullptr;
    auto made = m_pages.end();
    try {
      section = CallHost<HostFilePageFindSection>(filePage, s.name);
      if (!section) continue;
      const std::string key = ToHostByteForm(placeKey);
      if (CallHost<HostPlaceExists>(section, key.c_str()) != 0) continue;
      // Each place gets its own page object, hence the multimap: two File pages with both sections
      // give four entries under one key.
      made = m_pages.emplace(placeKey, PlacePageEntry{std::make_unique<CGoogleSiteEntryPage>(account, s.kind), s.kind});
      ListPlace(section, key, made->second.page.get(), account);
    } catch (const std::exception&) {
      // A page the host never listed would outlive every removal of its place.
      if (made != m_pages.end()) {
        bool listed = false;
        try {
          listed = CallHost<HostPlaceExists>(section, ToHostByteForm(placeKey).c_str()) != 0;
        } catch (const std::exception&) {
        }
        // When HostPlaceAdd succeeded and a later call threw, the host still has the page pointer,
        // so the page has to stay.
        if (!listed) DeletePage(made, &GetSiteRegistry());
      }
      return false;
    }
  }
  return true;
}

bool CFilePageUIPainter::AddAccountPlaceToAllFrames(const std::u16string& account) {
  HWND mainWindow = CallHost<HostAppGetMainWindow>();
  for (int32_t i = 0; i < CallHost<HostAppGetFrameCount>(); ++i) {
    HostFrame frame = CallHost<HostAppGetFrame>(i);
    // The result is ignored, so a place that cannot be added to one frame is still tried in the
    // others; a null File page is turned away inside.
    AddPlaceToFrame(CallHost<HostAppGetFilePage>(frame), account);
  }
  SetForegroundWindow(mainWindow);
  return false;
}

void CFilePageUIPainter::TrackActiveFrame() {
  HostFilePage filePage = CallHost<HostAppGetFilePage>(nullptr);
  if (!filePage) return;
  // Remembered so that RemovePlace can reach this File page later, when another one is active.
  m_knownFilePages.insert(filePage);
  AddPlacesForAllSites();
}

void CFilePageUIPainter::AddPlacesForAllSites() {
  CDocStoreSiteInfoRegistry& store = GetSiteRegistry();
  store.m_serviceName = SettingsKeyLayout::kGoogleService;
  store.Reload();
  // Held: a reload during the walk replaces the store's iterator.
  std::shared_ptr<CRegistryIterator> iterator = store.m_googleIterator;
  if (!iterator) return;
  // Places already listed are skipped, so a repeated run adds only what is missing.
  for (iterator->First(); !iterator->AtEnd(); iterator->Next()) AddAccountPlaceToAllFrames(iterator->CurrentKey());
}

// Lists places in the active File page alone, and only with pages that already exist; an account
// without an entry in m_pages gets nothing here.
void CFilePageUIPainter::AddPlace(const std::u16string& account) {
  HostFilePage filePage = CallHost<HostAppGetFilePage>(nullptr);
  if (!filePage) return;
  if (!IsGoogleService(GetSiteRegistry())) return;
  const std::u16string placeKey = PlaceKeyOf(account);
  const std::string key = ToHostByteForm(placeKey);
  for (const SectionKind& s : kSections) {
    HostFilePageSection section = CallHost<HostFilePageFindSection>(filePage, s.name);
    if (!section || CallHost<HostPlaceExists>(section, key.c_str()) != 0) continue;
    auto [first, last] = m_pages.equal_range(placeKey);
    for (auto it = first; it != last; ++it) {
      // The page has to match the section, since one key holds Open and Save As pages alike.
      if (it->second.kind != s.kind) continue;
      ListPlace(section, key, it->second.page.get(), account);
      break;
    }
  }
}

void CFilePageUIPainter::RemovePlace(const std::u16string& placeKey, CDocStoreSiteInfoRegistry* store) {
  // Every frame's File page and every one seen active: the host gives back the pages it shows.
  std::set<HostFilePage> filePages = m_knownFilePages;
  for (int32_t i = 0; i < CallHost<HostAppGetFrameCount>(); ++i) {
    if (HostFilePage page = CallHost<HostAppGetFilePage>(CallHost<HostAppGetFrame>(i))) filePages.insert(page);
  }
  if (HostFilePage active = CallHost<HostAppGetFilePage>(nullptr)) filePages.insert(active);
  const std::string key = ToHostByteForm(placeKey);
  for (HostFilePage filePage : filePages) {
    for (const SectionKind& s : kSections) {
      HostFilePageSection section = CallHost<HostFilePageFindSection>(filePage, s.name);
      if (section && CallHost<HostPlaceExists>(section, key.c_str()) != 0) CallHost<HostPlaceRemove>(section, key.c_str());
    }
  }
  auto [first, last] = m_pages.equal_range(placeKey);
  for (auto it = first; it != last; ++it) {
    // By now the host has been told to drop the place; a page without a window is passed over.
    if (it->second.page->GetSafeHwnd()) it->second.page->DestroyWindow();
  }
  // Without a store only the places and windows go; the page objects stay in m_pages, where
  // AddPlace can find them again.
  if (!store) return;
  // Looked up anew each time, because DeletePage erases the entry the iterator stands on.
  for (auto it = m_pages.find(placeKey); it != m_pages.end() && it->first == placeKey; it = m_pages.find(placeKey)) {
    DeletePage(it, store);
  }
}

void CFilePageUIPainter::DeletePage(std::multimap<std::u16string, PlacePageEntry>::iterator entry,
                                    CDocStoreSiteInfoRegistry* store) {
  // Moved out first, so the page object is destroyed last, after its map entry is gone and a given
  // store has detached it.
  std::unique_ptr<CGoogleSiteEntryPage> page = std::move(entry->second.page);
  m_pages.erase(entry);
  if (store) store->Detach(page.get());
}

void CFilePageUIPainter::RefreshSitePages(const std::u16string& placeKey) {
  // Gathered first: a refill reaches the host, which may change the map.
  std::vector<CGoogleSiteEntryPage*> pages;
  auto [first, last] = m_pages.equal_range(placeKey);
  for (auto it = first; it != last; ++it) pages.push_back(it->second.page.get());
  for (CGoogleSiteEntryPage* page : pages) {
    // The pointer is only compared until it is found in the map again, so a page deleted during an
    // earlier refill is not called. The search ends right after the refill, which may have
    // invalidated the iterator.
    for (auto it = m_pages.find(placeKey); it != m_pages.end() && it->first == placeKey; ++it) {
      if (it->second.page.get() == page) {
        page->FillRecentFolders();
        break;
      }
    }
  }
}

void CFilePageUIPainter::Update(CSubject* subject) {
  auto* store = dynamic_cast<CDocStoreSiteInfoRegistry*>(subject);
  if (!store) return;
  // A copy, so the key stays the same even if the store's member changes during the host calls.
  const std::u16string account = store->m_lastChangedSite;
  if (store->m_removingSite) {
    RemovePlace(PlaceKeyOf(account), store);
  } else {
    AddPlace(account);
  }
}

HWND CreatePlacePage(HWND parent, void* context) {
  auto* page = static_cast<CGoogleSiteEntryPage*>(context);
  if (!page) return nullptr;
  if (!page->Create(kSiteEntryPageId, CWnd::FromHandle(parent))) return nullptr;
  return page->GetSafeHwnd();
}

void DestroyPlacePage(HWND page) {
  // Ends the window alone; the page object stays with m_pages.
  if (page) ::DestroyWindow(page);
}

namespace {
nf::FirstUse<CFilePageUIPainter> g_painter(u"File-page painter");
}

CFilePageUIPainter& GetFilePageUIPainter() {
  // Only the call that makes the painter attaches it, so later calls do not attach it again.
  if (!g_painter.Exists()) {
    // The store first, so it is made before the painter and destroyed after it.
    CDocStoreSiteInfoRegistry& store = GetSiteRegistry();
    store.Attach(&g_painter.Get());
  }
  return g_painter.Get();
}
