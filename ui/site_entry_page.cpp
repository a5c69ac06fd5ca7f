/*
 * Keeps the page's folder list in step with the settings: an account's entries come from the
 * places store, and its pins from a subkey of the account's key. FillRecentFolders turns both into
 * list items that point at records in m_itemData, and the handlers go back from an item index to
 * its folder through ItemData. Pinning and removal change the settings first and then call
 * RefreshAfterChange, which rebuilds the list, so indexes and record pointers taken earlier no
 * longer hold. For layout the list gets its height first, because the browse button is placed from
 * the list's bottom edge.
 */
#include "ui/site_entry_page.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cloud/drive/drive_api.h"
#include "core/host/host_call.h"
#include "core/host/host_settings.h"
#include "core/host/host_strings.h"
#include "core/lifecycle/app.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "core/stores/timestamped_name.h"
#include "platform/base/utf.h"
#include "platform/classlib/menu.h"
#include "res/dialogs.h"
#include "sdk/services/buttons.h"
#include "sdk/services/control_wrap.h"
#include "sdk/services/label.h"
#include "sdk/services/list_boxes.h"
#include "ui/browse/browse_site.h"
#include "ui/file_page_painter.h"

IMPLEMENT_DYNAMIC(CGoogleSiteEntryPage, CPlugBaseDialog)

BEGIN_MESSAGE_MAP(CGoogleSiteEntryPage, CPlugBaseDialog)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_BN_CLICKED(kSiteBrowseButtonId, &CGoogleSiteEntryPage::OnBrowse)
  ON_WM_CONTEXTMENU()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

namespace {
// Height left free under the list when it is fitted to the page; the browse button goes into this
// space.
constexpr int kListRoomBelow = 150;
constexpr int kMenuItemWidth = 151;
constexpr int kMenuItemExtraHeight = 5;
constexpr int kMenuTextLeft = 20;
constexpr int kMenuTextTop = 5;
// CreatePointFont takes tenths of a point, so this is a 9-point font.
constexpr int kMenuFontTenths = 90;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int32_t kFolderImageSize = 32;
constexpr int32_t kPlaceImageSize = 24;
constexpr int32_t kHandOutToHost = 1;
// OnContextMenu adds an item's position to this to get its command, so the ids of the menu's items
// must run on without a gap from kSiteMenuUnpin.
constexpr UINT kFirstMenuCommand = kSiteMenuUnpin;

std::u16string AccountKey(const std::u16string& account) {
  return SettingsKeyLayout::AccountSubkey(SettingsKeyLayout::kGoogleSitesKey, account);
}
// A pin is one value whose name is the folder link and whose data is empty, so it is looked up and
// deleted by name.
std::u16string PinnedKey(const std::u16string& account) { return SettingsKeyLayout::PinnedSubkey(AccountKey(account)); }

// The places store on the Google service, with its iterator kept alive for the caller.
std::shared_ptr<CRegistryIterator> GoogleIterator(bool reload) {
  // This changes the shared store: its service name stays on Google after the call.
  CDocStoreSiteInfoRegistry& store = GetSiteRegistry();
  store.m_serviceName = SettingsKeyLayout::kGoogleService;
  if (reload) store.Reload();
  return store.m_googleIterator;
}

// Goes through the value names by index until there is none left. The comparison is exact, so
// links that differ in case count as different folders.
bool HasValueNamed(const std::u16string& key, const std::u16string& name) {
  for (int i = 0;; ++i) {
    std::optional<std::u16string> valueName = nf::settings::ValueName(key, i);
    if (!valueName) return false;
    if (*valueName == name) return true;
  }
}

// Opens the browse dialog of an account on a folder; the page kind chooses Open or Save As.
void BrowseFolder(const std::u16string& account, const std::u16string& folderLink, uint8_t pageKind) {
  // The folder link and the account's site data travel as one string with a space between them. On
  // the Open page the two flags passed are false and true, on the Save As page true and false.
  const std::u16string token = GetSiteRegistry().GetSiteData(account);
  (void)BrowseSite(account, folderLink + u" " + token, pageKind != kOpenPageKind, false, pageKind == kOpenPageKind,
                   kHandOutToHost);
}

// Null when the dialog has no such control; callers test the result before they use it.
HostControl Wrap(CWnd& page, int controlId, int32_t kind) {
  CWnd* control = page.GetDlgItem(controlId);
  if (!control) return nullptr;
  return CallHost<HostControlWrap>(control->GetSafeHwnd(), controlId, kind, 0);
}

void StyleLabel(HostControl label, int32_t fontSize, const char16_t* textStyle) {
  CallHost<HostLabelSetFontSize>(label, fontSize, 0, 0, 0, 0);
  CallHost<HostLabelSetTextStyle>(label, textStyle);
}
}  // namespace

std::u16string AppendNewline(const std::u16string& text) { return text + u"\n"; }

CGoogleSiteEntryPage::CGoogleSiteEntryPage(const std::u16string& account, uint8_t pageKind)
    : CSiteEntryPage(kSiteEntryPageId, nullptr), m_account(account), m_pageKind(pageKind) {
  m_dialogId = kSiteEntryPageId;
  // Update can arrive from here on, before there is a window; FillRecentFolders then returns at
  // once, as m_folderList is still null.
  GetSiteRegistry().Attach(this);
}

// A window still open goes first, so no message reaches a half-destroyed object.
CGoogleSiteEntryPage::~CGoogleSiteEntryPage() {
  if (GetSafeHwnd()) DestroyWindow();
  m_itemData.clear();
}

int CGoogleSiteEntryPage::OnCreate(LPCREATESTRUCT create) {
  // Only -1 makes the creation of a window fail, so the 1 returned below counts as success.
  if (CPlugBaseDialog::OnCreate(create) == -1) return -1;
  return 1;
}

BOOL CGoogleSiteEntryPage::OnInitDialog() {
  CPlugBaseDialog::OnInitDialog();
  CRect browse, list, currentLabel, recentLabel;
  CWnd* browseButton = GetDlgItem(kSiteBrowseButtonId);
  CWnd* recentList = GetDlgItem(kSiteRecentListId);
  CWnd* currentFolderLabel = GetDlgItem(kSiteCurrentFolderLabelId);
  CWnd* recentFolderLabel = GetDlgItem(kSiteRecentLabelId);
  if (browseButton && recentList) {
    browseButton->GetWindowRect(&browse);
    recentList->GetWindowRect(&list);
    // Measured before the list is moved up below; afterwards the gap would also contain the
    // distance moved. PlaceBrowseButton keeps this gap whenever the list changes its height.
    m_browseGap = browse.top - list.bottom;
  }
  if (currentFolderLabel) currentFolderLabel->ShowWindow(SW_HIDE);
  if (CWnd* currentFolderList = GetDlgItem(kSiteCurrentFolderListId)) currentFolderList->ShowWindow(SW_HIDE);
  if (currentFolderLabel && recentFolderLabel) {
    currentFolderLabel->GetWindowRect(&currentLabel);
    recentFolderLabel->GetWindowRect(&recentLabel);
    // The recent label takes the place of the hidden current-folder label, and the list moves up
    // by the same amount. With label tops at 100 and 180 the distance is 80, so a list at 204 goes
    // to 124. Both tops must still be screen coordinates here, hence the conversion to client
    // coordinates afterwards.
    const int distance = recentLabel.top - currentLabel.top;
    ScreenToClient(&recentLabel);
    recentFolderLabel->SetWindowPos(nullptr, recentLabel.left, recentLabel.top - distance, 0, 0,
                                    SWP_NOSIZE | SWP_NOZORDER);
    if (recentList) {
      CRect r;
      recentList->GetWindowRect(&r);
      ScreenToClient(&r);
      recentList->SetWindowPos(nullptr, r.left, r.top - distance, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
  }
  SetupLabels();

  m_folderList = Wrap(*this, kSiteRecentListId, kHostControlListBox);
  if (m_folderList) {
    CallHost<HostListBoxSetAttr10>(m_folderList, 1);
    // The two handlers are static, so they reach the page through this owner, which they get as
    // their second argument. It has to be set before the list can call them.
    CallHost<HostListBoxSetOwner>(m_folderList, this, 0);
    CallHost<HostListBoxSetPinHandler>(m_folderList, &CGoogleSiteEntryPage::TogglePinnedFolder);
    CallHost<HostListBoxSetActivateHandler>(m_folderList, &CGoogleSiteEntryPage::OpenRecentFolder);
    FillRecentFolders();
  }
  m_browseButton = Wrap(*this, kSiteBrowseButtonId, kHostControlButton);
  if (m_browseButton) {
    CallHost<HostButtonSetImage>(m_browseButton, u"fill_page_browse_netdisc", kPlaceImageSize, kPlaceImageSize);
    CallHost<HostButtonSetAttr2>(m_browseButton, 2);
    CallHost<HostButtonSetAttr4>(m_browseButton, 10);
    CallHost<HostButtonSetAttr1>(m_browseButton, 2);
  }
  // Set last, so that OnSize ignores any size message that comes during the set-up, when the gap
  // may not be measured yet.
  m_initialized = 1;
  return TRUE;
}

// A control absent from the dialog leaves its field null and is passed over, so the page works
// with fewer labels.
void CGoogleSiteEntryPage::SetupLabels() {
  if ((m_titleLabel = Wrap(*this, kSiteTitleLabelId, kHostControlLabel))) {
    ScopedWideString image(u"file_open_add_place_Google_Drive_24");
    CallHost<HostLabelSetImageByName>(m_titleLabel, image.get(), kPlaceImageSize, kPlaceImageSize);
    StyleLabel(m_titleLabel, 18, u"FilePageDialogTitleText");
  }
  if ((m_accountLabel = Wrap(*this, kSiteAccountLabelId, kHostControlLabel))) {
    if (HWND window = CallHost<HostLabelGetWindow>(m_accountLabel)) SetWindowTextW(window, m_account.c_str());
    StyleLabel(m_accountLabel, 14, u"Introductory_text");
  }
  // Wrapped although OnInitDialog hides it; OnDestroy releases it with the other labels.
  if ((m_currentFolderLabel = Wrap(*this, kSiteCurrentFolderLabelId, kHostControlLabel))) {
    StyleLabel(m_currentFolderLabel, 14, u"ListBoxLabelText");
  }
  if ((m_recentLabel = Wrap(*this, kSiteRecentLabelId, kHostControlLabel))) {
    StyleLabel(m_recentLabel, 14, u"ListBoxLabelText");
  }
}

void CGoogleSiteEntryPage::OnDestroy() {
  CPlugBaseDialog::OnDestroy();
  if (m_browseButton) CallHost<HostButtonRelease>(m_browseButton);
  if (m_folderList) CallHost<HostListBoxRelease>(m_folderList);
  for (HostControl* label : {&m_titleLabel, &m_accountLabel, &m_currentFolderLabel, &m_recentLabel}) {
    if (*label) CallHost<HostLabelRelease>(*label);
    *label = nullptr;
  }
  m_browseButton = nullptr;
  // The page object can outlive its window and is still attached to the store. An Update that
  // arrives then must find this null, or it would fill a list already released.
  m_folderList = nullptr;
  // The list no longer shows them.
  m_itemData.clear();
  m_initialized = 0;
}

void CGoogleSiteEntryPage::OnSize(UINT type, int cx, int cy) {
  CPlugBaseDialog::OnSize(type, cx, cy);
  if (!m_initialized) return;
  FitRecentListHeight(cy);
  PlaceBrowseButton();
}

HWND CGoogleSiteEntryPage::ListWindow() const {
  CWnd* list = GetDlgItem(kSiteRecentListId);
  return list ? list->GetSafeHwnd() : nullptr;
}

// Fits the list between three items and all of them. With 10 items of height 40, a room of 250 is
// used as it is, 90 is raised to 120 and 500 is cut to 400. With 2 such items, rooms of 60, 100
// and 200 all give 80, so no blank space follows the last item.
void CGoogleSiteEntryPage::FitRecentListHeight(int height) {
  CWnd* list = CWnd::FromHandle(ListWindow());
  if (!list) return;
  const int itemHeight = static_cast<int>(list->SendMessage(LB_GETITEMHEIGHT, 0, 0));
  const int count = static_cast<int>(list->SendMessage(LB_GETCOUNT, 0, 0));
  const int three = 3 * itemHeight;
  const int all = count * itemHeight;
  CRect r;
  list->GetWindowRect(&r);
  ScreenToClient(&r);
  // Can be negative on a low page; the first case below then replaces it.
  const int room = height - r.top - kListRoomBelow;
  int newHeight = room;
  if (room < std::min(three, all)) {
    newHeight = std::min(three, all);
  } else if (room > std::max(three, all)) {
    newHeight = all;
  } else if (room > all && room < three) {
    newHeight = all;
  }
  list->SetWindowPos(nullptr, 0, 0, r.Width(), newHeight, SWP_NOMOVE | SWP_NOZORDER);
}

void CGoogleSiteEntryPage::PlaceBrowseButton() {
  CWnd* button = GetDlgItem(kSiteBrowseButtonId);
  CWnd* list = GetDlgItem(kSiteRecentListId);
  if (!button || !list) return;
  CRect b, l;
  button->GetWindowRect(&b);
  list->GetWindowRect(&l);
  ScreenToClient(&b);
  ScreenToClient(&l);
  // With the list's bottom at 360 and a gap of 12 the button goes to 372. The list must already
  // have its new height.
  button->SetWindowPos(nullptr, b.left, l.bottom + m_browseGap, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Asks the settings and not the list, so the answer also holds while the list is being rebuilt.
bool CGoogleSiteEntryPage::IsPinned(const std::u16string& folderLink) const {
  return HasValueNamed(PinnedKey(m_account), folderLink);
}

void CGoogleSiteEntryPage::FillRecentFolders() {
  if (!m_folderList) return;
  CallHost<HostListBoxBeginUpdate>(m_folderList);
  // The items hold plain pointers to the records in m_itemData, so they must go before the records
  // are freed.
  if (HWND window = CallHost<HostListBoxGetWindow>(m_folderList)) ::SendMessageW(window, LB_RESETCONTENT, 0, 0);
  // The records of the items just removed.
  m_itemData.clear();
  const int32_t image = CallHost<HostListBoxAddImage>(m_folderList, u"file_open_computer_folders", kFolderImageSize,
                                                     kFolderImageSize);
  std::shared_ptr<CRegistryIterator> iterator = GoogleIterator(true);
  const SiteInfo* site = iterator && iterator->Find(m_account) ? iterator->CurrentSite() : nullptr;
  if (!site) {
    // The update begun above has to be ended on this path too. An account without an entry in the
    // store leaves the list empty.
    CallHost<HostListBoxEndUpdate>(m_folderList);
    return;
  }
  // Copied: the list's services may reach back into the store.
  const std::vector<std::pair<std::u16string, std::u16string>> entries(site->m_entries.begin(), site->m_entries.end());
  const int32_t limit = CallHost<HostRecentFileGetDisplayCount>();
  const std::u16string pinnedKey = PinnedKey(m_account);
  int32_t unpinnedShown = 0;
  // Value names begin with the time, so the last is the newest: of the unpinned folders the newest
  // `limit` are shown, and every pinned one.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    const std::u16string& link = entry->second;
    const bool pinned = IsPinned(link);
    if (!pinned) {
      // Goes on instead of stopping, because an older pinned folder may still follow. With a limit
      // of 2 and, newest first, A, B pinned, C, D, E pinned, the list shows A, B, C and E.
      if (unpinnedShown >= limit) continue;
      ++unpinnedShown;
    }
    const std::u16string text = AppendNewline(GetTimestampedText(entry->first)) + AppendNewline(link) + link;
    const int32_t index = CallHost<HostListBoxAddItem>(m_folderList, text.c_str(), image);
    // Each record is allocated on its own, so the pointer given to the list stays valid when
    // m_itemData grows and moves its elements.
    auto data = std::make_unique<RecentFolderItemData>(RecentFolderItemData{m_account, m_pageKind, link});
    CallHost<HostListBoxSetItemData>(m_folderList, index, data.get());
    m_itemData.push_back(std::move(data));
    if (pinned) CallHost<HostListBoxSetPinned>(m_folderList, index, 1, 0);
  }
  CallHost<HostListBoxEndUpdate>(m_folderList);
}

void CGoogleSiteEntryPage::Update(CSubject* subject) {
  auto* store = dynamic_cast<CDocStoreSiteInfoRegistry*>(subject);
  // Changes to other accounts are passed over. Only the items are rebuilt here; the list's height
  // and the button stay as they are.
  if (store && nf::EqualsIgnoreCase(store->m_lastChangedSite, m_account)) FillRecentFolders();
}

// The pointer from the host is compared by address and not read until it is found among the
// records, so an item without a record of this page gives null.
const RecentFolderItemData* CGoogleSiteEntryPage::ItemData(int32_t index) const {
  if (!m_folderList) return nullptr;
  auto* data = static_cast<const RecentFolderItemData*>(CallHost<HostListBoxGetItemData>(m_folderList, index));
  // Only records this page made and still holds.
  auto owned = std::find_if(m_itemData.begin(), m_itemData.end(), [&](const auto& d) { return d.get() == data; });
  return owned == m_itemData.end() ? nullptr : data;
}

void CGoogleSiteEntryPage::OnBrowse() {
  BrowseFolder(m_account, std::u16string(kGoogleAddresses.Root()), m_pageKind);
}

void CGoogleSiteEntryPage::OpenRecentFolder(int32_t index, void* owner) {
  auto* page = static_cast<CGoogleSiteEntryPage*>(owner);
  // Nothing opens while the store has no iterator for the service. The store is not reloaded for
  // this check.
  if (!page || !GoogleIterator(false)) return;
  const RecentFolderItemData* data = page->ItemData(index);
  if (!data) return;
  // Copied: the browse dialog's requests may refill this list.
  const RecentFolderItemData item = *data;
  BrowseFolder(item.m_account, item.m_folderLink, item.m_pageKind);
}

void CGoogleSiteEntryPage::TogglePinnedFolder(int32_t index, void* owner) {
  auto* page = static_cast<CGoogleSiteEntryPage*>(owner);
  if (!page || !page->m_folderList) return;
  // The state shown in the list decides the direction, so the click does what the user sees even
  // if the settings have changed since the list was filled.
  const bool shownPinned = CallHost<HostListBoxIsPinned>(page->m_folderList, index) != 0;
  const RecentFolderItemData* data = page->ItemData(index);
  if (!data) return;
  // Copied because the refresh at the end frees the record.
  const RecentFolderItemData item = *data;
  const std::u16string key = PinnedKey(item.m_account);
  if (shownPinned) {
    while (HasValueNamed(key, item.m_folderLink)) nf::settings::DeleteValue(key, item.m_folderLink);
  } else if (!HasValueNamed(key, item.m_folderLink)) {
    (void)nf::settings::SetString(key, item.m_folderLink, u"");
  }
  page->RefreshAfterChange(item.m_account);
}

int CGoogleSiteEntryPage::PageHeight() const {
  CRect r;
  GetWindowRect(&r);
  return r.Height();
}

// The account must not be a reference into m_itemData: refilling the list frees the records, and
// the account is read again after that. The number of items may have changed, so the height and
// the button follow.
void CGoogleSiteEntryPage::RefreshAfterChange(const std::u16string& account) {
  FillRecentFolders();
  FitRecentListHeight(PageHeight());
  PlaceBrowseButton();
  GetFilePageUIPainter().RefreshSitePages(CFilePageUIPainter::PlaceKeyOf(account));
}

void CGoogleSiteEntryPage::RemoveFromList(int32_t index, bool shownPinned) {
  const RecentFolderItemData* data = ItemData(index);
  // An item without a record changes no settings; it just leaves the list, and the refresh uses
  // the page's own account.
  const std::optional<RecentFolderItemData> item = data ? std::optional(*data) : std::nullopt;
  if (item) {
    const std::u16string key = AccountKey(item->m_account);
    for (int i = 0;; ++i) {
      std::optional<std::u16string> name = nf::settings::ValueName(key, i);
      if (!name) break;
      // The record knows the link but not the value's name, which begins with a time, so the value
      // is found by its data. The search ends with the deletion, since that shifts the indexes of
      // the values after it.
      if (nf::settings::GetString(key, *name) == item->m_folderLink) {
        nf::settings::DeleteValue(key, *name);
        break;
      }
    }
    // A pin left behind would show the folder as pinned again as soon as it returned to the recent
    // entries.
    if (shownPinned) nf::settings::DeleteValue(PinnedKey(item->m_account), item->m_folderLink);
  }
  CallHost<HostListBoxDeleteItem>(m_folderList, index);
  RefreshAfterChange(item ? item->m_account : m_account);
}

void CGoogleSiteEntryPage::OnContextMenu(CWnd* window, CPoint point) {
  HWND list = m_folderList ? CallHost<HostListBoxGetWindow>(m_folderList) : nullptr;
  if (!list || !window || window->GetSafeHwnd() != list) {
    Default();
    return;
  }
  // The hit test needs client coordinates of the list, while point stays in screen coordinates for
  // TrackPopupMenu.
  POINT client{point.x, point.y};
  ::ScreenToClient(list, &client);
  const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
  int index = -1;
  for (int i = 0; i < count && index < 0; ++i) {
    RECT r{};
    if (::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) == LB_ERR) continue;
    // The right and bottom edges are excluded, so neighbouring items never both match: with items
    // at 0 to 40 and 40 to 80, a y of 40 belongs to the second.
    if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom) index = i;
  }
  if (index < 0) {
    Default();
    return;
  }
  CMenu menu;
  if (!menu.LoadMenu(kSiteEntryMenuId)) return;
  // Done before the items become owner-drawn, because OnDrawItem takes its text from the menu.
  CallHost<HostLangTranslateMenu>(theApp.m_localizationHandle, menu.GetSafeHmenu(), kSiteEntryMenuId);
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) {
    menu.DestroyMenu();
    return;
  }
  const UINT items = popup->GetMenuItemCount();
  for (UINT i = 0; i < items; ++i) {
    popup->ModifyMenu(kFirstMenuCommand + i, MF_BYCOMMAND | MF_OWNERDRAW, kFirstMenuCommand + i, nullptr);
  }
  const bool shownPinned = CallHost<HostListBoxIsPinned>(m_folderList, index) == 1;
  // Leaves the one command that fits the item's state. It must follow the loop, which derives the
  // ids from the item count: with four items and one already deleted, the loop would stop at the
  // third id and miss the fourth.
  popup->DeleteMenu(shownPinned ? kSiteMenuPin : kSiteMenuUnpin, MF_BYCOMMAND);
  // Returns the chosen command, or 0 when the menu is closed without a choice, which ends in the
  // default case.
  const UINT command = static_cast<UINT>(popup->TrackPopupMenu(TPM_RETURNCMD, point.x, point.y, this));
  switch (command) {
    case kSiteMenuUnpin:
    case kSiteMenuPin:
      TogglePinnedFolder(index, this);
      break;
    case kSiteMenuOpen:
      OpenRecentFolder(index, this);
      break;
    case kSiteMenuRemove:
      RemoveFromList(index, shownPinned);
      break;
    default:
      break;
  }
  menu.DestroyMenu();
}

void CGoogleSiteEntryPage::OnDrawItem(int id, LPDRAWITEMSTRUCT draw) {
  // WM_DRAWITEM carries id 0 for a menu; items of controls are left to the default handling.
  if (id != 0 || !draw || draw->CtlType != ODT_MENU) {
    Default();
    return;
  }
  CFont font;
  font.CreatePointFont(kMenuFontTenths, u"Segoe UI");
  const COLORREF colour = (draw->itemState & ODS_SELECTED) ? CallHost<HostAppGetThemeColor>(1, 0) : kWhite;
  CBrush brush(colour);
  CPen pen(PS_SOLID, 1, colour);
  CDC* dc = CDC::FromHandle(draw->hDC);
  // The saved state puts the old font, brush and pen back before the local ones are destroyed,
  // since a GDI object should not be deleted while it is selected into a device context.
  const int saved = dc->SaveDC();
  dc->SelectObject(&font);
  dc->SelectObject(&brush);
  dc->SelectObject(&pen);
  // Brush, pen and text background share one colour, so neither a border nor a box around the text
  // shows.
  dc->SetBkColor(colour);
  dc->Rectangle(&draw->rcItem);
  std::u16string text;
  // For a menu item, hwndItem holds the menu's handle and not a window.
  CMenu::FromHandle(reinterpret_cast<HMENU>(draw->hwndItem))->GetMenuString(draw->itemID, text, MF_BYCOMMAND);
  dc->TextOut(draw->rcItem.left + kMenuTextLeft, draw->rcItem.top + kMenuTextTop, text);
  dc->RestoreDC(saved);
  Default();
}

// Only the menu's items: the host measures the items of its own list.
void CGoogleSiteEntryPage::OnMeasureItem(int, LPMEASUREITEMSTRUCT measure) {
  if (measure && measure->CtlType == ODT_MENU) {
    measure->itemWidth = kMenuItemWidth;
    // With a system menu height of 20 the item is 25 high, and its text starts 5 below the top.
    measure->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) + kMenuItemExtraHeight);
  }
  Default();
}

BOOL CGoogleSiteEntryPage::PreTranslateMessage(MSG* msg) {
  // The host sees each message first; a result other than 0 means it has dealt with it, and the
  // dialog's own handling is skipped.
  if (CallHost<HostPlacePreTranslateMessage>(this, msg) != 0) return TRUE;
  return CPlugBaseDialog::PreTranslateMessage(msg);
}
