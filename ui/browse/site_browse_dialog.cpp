/*
 * Runs the browse dialog: an account tree, a file list and a file-type combo, with the Open or
 * Save As behaviour kept in a strategy object. OnInitDialog builds the controls and fills the
 * list; later moves, account switches and type changes update m_state or m_fileTypeCode and call
 * FillFileList again. Rows and tree items carry raw pointers into m_state and m_treeItemData, so a
 * change of folder or account has to be followed by a refill. Input handlers test m_state.m_busy
 * first, because messages can arrive while a request is running.
 */
#include "ui/browse/site_browse_dialog.h"

#include "core/host/file_page.h"
#include "core/host/host_call.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "core/lifecycle/resource_module.h"
#include "core/stores/registry_iterator.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "platform/base/utf.h"
#include "platform/win32/gdi.h"
#include "res/dialogs.h"
#include "res/image_ids.h"
#include "res/string_ids.h"
#include "ui/browse/browse_texts.h"
#include "ui/browse/caller_filter.h"
#include "ui/browse/strategies/open_strategy.h"
#include "ui/browse/strategies/save_as_strategy.h"
#include "ui/documents/caller_file_types.h"

namespace {

// Images of the file list: the up arrow of the ".." row and the folder.
constexpr int kImageParent = CFileIconCache::kParentImage;
constexpr int kImageFolder = CFileIconCache::kFolderImage;
// The tree's logo is 16 pixels at 96 dpi; the header bar's is shown at 24.
constexpr double kBaseDpi = 96.0;
constexpr int kTreeImageSize = 16;
constexpr int kHeaderImageSize = 24;
constexpr COLORREF kTreeImageMask = RGB(255, 255, 255);
// Columns: the name takes the list's width but for the other two.
constexpr int kDateColumnWidth = 150;
constexpr int kSizeColumnWidth = 100;
// 150 + 100 + 25 = 275, so a list 700 pixels wide gives the name column 425.
constexpr int kNameColumnSpare = kDateColumnWidth + kSizeColumnWidth + 25;

// Adapts a comparator to the list control's sort callback. The first two arguments are the rows'
// item data, so each row needs its item pointer before a sort; the third is the address of a
// comparator variable, not the comparator itself.
int CompareRows(LPARAM a, LPARAM b, LPARAM compare) {
  const auto fn = *reinterpret_cast<const FileListComparator*>(compare);
  return fn(*reinterpret_cast<const CDriveItem*>(a), *reinterpret_cast<const CDriveItem*>(b));
}

}  // namespace

// The header inside a list view has control ID 0 and its notifications are passed on to the
// dialog, hence the entry for ID 0.
BEGIN_MESSAGE_MAP(CNimbusfolioSiteBrowseDlg, CPlugBaseDialog)
  ON_NOTIFY(NM_DBLCLK, kBrowseFileListId, &CNimbusfolioSiteBrowseDlg::OnListItemDblClick)
  ON_NOTIFY(NM_CLICK, kBrowseFileListId, &CNimbusfolioSiteBrowseDlg::OnListItemClick)
  ON_NOTIFY(HDN_ITEMCLICKW, 0, &CNimbusfolioSiteBrowseDlg::OnHeaderItemClick)
  ON_NOTIFY(NM_CLICK, kBrowseAccountTreeId, &CNimbusfolioSiteBrowseDlg::OnAccountTreeClick)
  ON_CBN_SELCHANGE(kBrowseFileTypeComboId, &CNimbusfolioSiteBrowseDlg::OnFileTypeChange)
  ON_BN_CLICKED(IDOK, &CNimbusfolioSiteBrowseDlg::OnOkClicked)
END_MESSAGE_MAP()

CNimbusfolioSiteBrowseDlg::CNimbusfolioSiteBrowseDlg(const std::u16string& folderLink, const std::u16string& account,
                                                     bool saveAs, CWnd* parent, bool callerMode, bool multiSelect,
                                                     int handOutMode)
    : CPlugBaseDialog(kBrowseDialogId, parent),
      m_saveAs(saveAs),
      m_callerMode(callerMode),
      m_multiSelect(multiSelect),
      m_handOutMode(handOutMode) {
  m_dialogId = kBrowseDialogId;
  m_state.m_folderLink = folderLink;
  m_state.m_account = account;
  // The strategy receives the dialog while no window or control exists yet, so its constructor
  // must not touch them.
  if (m_saveAs) {
    m_strategy = std::make_shared<CGSaveAsStrategy>(*this);
  } else {
    m_strategy = std::make_shared<CGOpenStrategy>(*this);
  }
  // Handed back to a caller that picks files; an account switch changes it again.
  GetPlugInState().m_pickerAccount = account;
}

CNimbusfolioSiteBrowseDlg::~CNimbusfolioSiteBrowseDlg() {
  // Gives back the wrapper CreateHeaderBar obtained; the test covers a dialog that got none.
  if (m_headerBar) CallHost<HostLabelRelease>(m_headerBar);
}

std::u16string GetUrlText(const CHttpUrl& url) { return url.GetUrlText(); }

// MFC runs this from the base OnInitDialog, so the member controls cannot be used before that
// call.
void CNimbusfolioSiteBrowseDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kBrowseFileListId, m_fileList);
  DDX_Control(exchange, kBrowseFileTypeComboId, m_fileTypeCombo);
  DDX_Control(exchange, kBrowseFileNameEditId, m_fileNameEdit);
  DDX_Control(exchange, kBrowseAccountTreeId, m_accountTree);
}

BOOL CNimbusfolioSiteBrowseDlg::OnInitDialog() {
  CPlugBaseDialog::OnInitDialog();
  CallHost<HostLangTranslateDialog>(theApp.m_localizationHandle, m_hWnd, static_cast<int32_t>(kBrowseDialogId));
  CallHost<HostUiPrepareDialog>(m_hWnd);
  LeaveActiveFilePage();
  m_strategy->SetupDialog(m_callerMode);
  // The combo has to be filled before SetComboDropWidth measures its entries and before
  // FillFileList, which in caller mode reads the selected label.
  if (m_callerMode) {
    m_strategy->FillCallerFileTypes();
  } else {
    m_strategy->FillDefaultFileTypes();
  }
  SetComboDropWidth();
  SetupTreeImages();
  FillAccountTree();
  // From here on a resize of the tree moves the file list too.
  m_accountTree.m_owner = this;
  m_accountTree.ModifyStyle(0, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT);
  // Save As overrides the request for multiple selection, so the list gets the single-selection
  // style below.
  if (m_saveAs) m_multiSelect = false;
  if (!m_multiSelect) m_fileList.ModifyStyle(0, LVS_SINGLESEL);
  // Has to come before FillFileList, whose rows refer to the images by index.
  m_iconCache.Attach(m_fileList);
  SetupListColumns();
  m_selectedId.clear();
  m_selectedName.clear();
  FillFileList();
  CreateHeaderBar();
  return TRUE;
}

// Widens the drop-down to its longest entry, plus a scroll bar and one "0" as margin: 180 + 17 + 7
// gives 204.
void CNimbusfolioSiteBrowseDlg::SetComboDropWidth() {
  CClientDC dc(&m_fileTypeCombo);
  CFont* font = m_fileTypeCombo.GetFont();
  // Text extents depend on the font in the device context, so the combo's own font is selected for
  // measuring and the previous one put back afterwards.
  CFont* previous = font ? dc.SelectObject(font) : nullptr;
  int widest = 0;
  for (int i = 0; i < m_fileTypeCombo.GetCount(); ++i) {
    std::u16string text;
    m_fileTypeCombo.GetLBText(i, text);
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
  }
  const int width = widest + GetSystemMetrics(SM_CXVSCROLL) + static_cast<int>(dc.GetTextExtent(u"0").cx);
  if (previous) dc.SelectObject(previous);
  m_fileTypeCombo.SetDroppedWidth(static_cast<UINT>(width));
}

void CNimbusfolioSiteBrowseDlg::SetupTreeImages() {
  HDC screen = ::GetWindowDC(nullptr);
  // At 120 dpi 120 / 96.0 * 16 gives 20; an integer division would lose the fraction and give 16.
  const int size = static_cast<int>(GetDeviceCaps(screen, LOGPIXELSX) / kBaseDpi * kTreeImageSize);
  HBITMAP bitmap = nullptr;
  // Both images are ours to release: the one loaded and the one scaled from it.
  if (HostImage logo = CallHost<HostImageLoadPng>(ModuleInstanceHandle(), kDriveLogo16PngId)) {
    if (HostImage scaled = CallHost<HostImageScale>(logo, size, size, 0, 0)) {
      bitmap = CallHost<HostBitmapFromImage>(scaled, screen);
      CallHost<ReleaseHostImage>(scaled);
    }
    CallHost<ReleaseHostImage>(logo);
  }
  ::ReleaseDC(nullptr, screen);
  // Created and attached even without a bitmap, so a logo that fails to load costs the tree only
  // its picture.
  m_treeImages.Create(size, size, ILC_COLOR32, 1, 1);
  if (bitmap) {
    ImageList_AddMasked(m_treeImages, bitmap, kTreeImageMask);
    // The image list keeps its own copy of the pixels, so the bitmap can go at once.
    DeleteObject(bitmap);
  }
  m_accountTree.SetImageList(&m_treeImages, TVSIL_NORMAL);
}

// Each failed step ends or skips the rest quietly: the dialog stays usable without its header bar
// or logo.
void CNimbusfolioSiteBrowseDlg::CreateHeaderBar() {
  CWnd* placeHolder = GetDlgItem(kBrowseHeaderBarId);
  if (!placeHolder) return;
  m_headerBar = CallHost<HostControlWrap>(placeHolder->m_hWnd, static_cast<int32_t>(kBrowseHeaderBarId),
                                          kHostControlLabel, 0);
  if (!m_headerBar) return;
  if (HWND bar = CallHost<HostLabelGetWindow>(m_headerBar)) {
    ::SetWindowTextW(bar, LocalizedString(kMsgGoogleDrive).c_str());
  }
  // Only the source picture depends on the dpi flag; the size asked for is 24 by 24 either way.
  const int id = GetPlugInState().m_highDpi ? kDriveLogo32PngId : kDriveLogo24PngId;
  if (HostImage logo = CallHost<HostImageLoadPng>(ModuleInstanceHandle(), id)) {
    CallHost<HostLabelSetImage>(m_headerBar, logo, kHeaderImageSize, kHeaderImageSize);
    CallHost<ReleaseHostImage>(logo);
  }
}

HTREEITEM CNimbusfolioSiteBrowseDlg::InsertTreeItem(const std::u16string& text, HTREEITEM parent,
                                                    SiteTreeItemData data) {
  // Each data block has its own allocation, so its address holds while the vector grows. The tree
  // keeps raw pointers to the blocks, which therefore have to stay until the tree no longer reads
  // them.
  m_treeItemData.push_back(std::make_unique<SiteTreeItemData>(std::move(data)));
  HTREEITEM item = m_accountTree.InsertItem(text.c_str(), 0, 0, parent, TVI_LAST);
  m_accountTree.SetItemData(item, reinterpret_cast<DWORD_PTR>(m_treeItemData.back().get()));
  return item;
}

void CNimbusfolioSiteBrowseDlg::FillAccountTree() {
  const std::u16string rootText = LocalizedString(kMsgGoogleDrive);
  // The root is a heading: clicks and Enter switch only to items of kind kAccount.
  HTREEITEM root = InsertTreeItem(rootText, TVI_ROOT, {SiteTreeItemData::kRoot, u"", rootText});
  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  const std::shared_ptr<CRegistryIterator> accounts = registry.m_googleIterator;
  if (!accounts) return;
  for (accounts->First(); !accounts->AtEnd(); accounts->Next()) {
    const std::u16string account = accounts->CurrentKey();
    // SwitchAccount later hands this text to SplitAccountLink to get the link and the refresh
    // token back.
    const std::u16string link = AccountRootLink() + u" " + registry.GetSiteData(account);
    HTREEITEM item = InsertTreeItem(account, root, {SiteTreeItemData::kAccount, link, account});
    // Selecting the item lists nothing by itself; the message map handles clicks on the tree, not
    // selection changes.
    if (nf::EqualsIgnoreCase(account, m_state.m_account)) m_accountTree.SelectItem(item);
  }
  m_accountTree.Expand(root, TVE_EXPAND);
}

void CNimbusfolioSiteBrowseDlg::OnAccountTreeClick(NMHDR*, LRESULT* result) {
  *result = 0;
  if (m_state.m_busy) return;
  CPoint point;
  // The tree's NM_CLICK carries no position, so the cursor's is taken and tested in the tree's
  // coordinates.
  GetCursorPos(&point);
  m_accountTree.ScreenToClient(&point);
  HTREEITEM hit = m_accountTree.HitTest(point);
  if (!hit) return;
  if (hit != m_accountTree.GetSelectedItem()) m_accountTree.SelectItem(hit);
  const auto* data = reinterpret_cast<const SiteTreeItemData*>(m_accountTree.GetItemData(hit));
  if (!data || data->m_kind != SiteTreeItemData::kAccount) {
    Invalidate();
    return;
  }
  // A click on the current account keeps the folder and the ".." stack and makes no request.
  if (nf::EqualsIgnoreCase(data->m_text, m_state.m_account)) return;
  // A failed switch leaves the dialog on the account and folder it showed.
  if (!SwitchAccount(m_state, data->m_text, data->m_link, false)) return;
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
  m_selectedId.clear();
  m_selectedName.clear();
  // The old rows still point into the listing SwitchAccount replaced, so they have to go before
  // their data is read again.
  FillFileList();
}

// Catches Enter before the dialog manager can turn it into a press of the default button. In the
// file list and the name field it confirms, in the account tree it opens the account, and
// elsewhere it keeps its usual meaning.
BOOL CNimbusfolioSiteBrowseDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN) return CPlugBaseDialog::PreTranslateMessage(msg);
  if (msg->hwnd == m_fileList.m_hWnd || msg->hwnd == m_fileNameEdit.m_hWnd) {
    // The key is swallowed while busy too, so it cannot reach the default button instead.
    if (!m_state.m_busy) m_strategy->OnConfirm();
    return TRUE;
  }
  if (msg->hwnd == m_accountTree.m_hWnd && ::GetFocus() == m_accountTree.m_hWnd) {
    if (!m_state.m_busy) EnterOnAccountTree();
    return TRUE;
  }
  return CPlugBaseDialog::PreTranslateMessage(msg);
}

// Arrow keys move the tree's selection without listing anything; Enter then opens the account they
// reached.
void CNimbusfolioSiteBrowseDlg::EnterOnAccountTree() {
  HTREEITEM selected = m_accountTree.GetSelectedItem();
  if (!selected) return;
  const auto* data = reinterpret_cast<const SiteTreeItemData*>(m_accountTree.GetItemData(selected));
  if (!data || data->m_kind != SiteTreeItemData::kAccount) {
    Invalidate();
    return;
  }
  // Unlike a click, Enter on the current account lists its root again, from the cache when it can.
  if (!SwitchAccount(m_state, data->m_text, data->m_link, true)) return;
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
  m_selectedId.clear();
  m_selectedName.clear();
  FillFileList();
}

void CNimbusfolioSiteBrowseDlg::OnFileTypeChange() {
  if (m_state.m_busy) return;
  const int index = m_fileTypeCombo.GetCurSel();
  if (index < 0) return;
  // An entry without item data stands for its position.
  const auto data = static_cast<int32_t>(m_fileTypeCombo.GetItemData(index));
  // Item data 5 gives code 5, and position 2 without data gives code 2. Position 0 without data
  // gives 0, which outside caller mode lists every file.
  m_fileTypeCode = data != 0 ? data : index;
  FillFileList();
  if (m_callerMode) {
    // Holds the position, not the type code, and is set before the strategy is told, so the new
    // value is in place by then.
    g_callerFileTypeIndex = index;
    m_strategy->OnCallerFileTypeChanged();
  }
  m_strategy->OnFileTypeChanged();
}

void CNimbusfolioSiteBrowseDlg::OnOkClicked() {
  if (!m_state.m_busy) m_strategy->OnConfirm();
}

void CNimbusfolioSiteBrowseDlg::SetupListColumns() {
  m_fileList.SetExtendedStyle(m_fileList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect rect;
  m_fileList.GetWindowRect(&rect);
  // SetDateSizeColumns and OnHeaderItemClick rely on these column numbers: 0 name, 1 date, 2 size.
  m_fileList.InsertColumn(0, LocalizedString(kMsgColumnName).c_str(), LVCFMT_LEFT, rect.Width() - kNameColumnSpare);
  m_fileList.InsertColumn(1, LocalizedString(kMsgColumnDateModified).c_str(), LVCFMT_LEFT, kDateColumnWidth);
  m_fileList.InsertColumn(2, LocalizedString(kMsgColumnSize).c_str(), LVCFMT_LEFT, kSizeColumnWidth);
}

// The row keeps the address of the item, so the item must live in m_state, as a listing value or a
// parent-stack entry; a temporary would leave the row dangling.
int CNimbusfolioSiteBrowseDlg::InsertRow(const CDriveItem& item, const std::u16string& name, int image) {
  const int row = m_fileList.InsertItem(m_fileList.GetItemCount(), name.c_str(), image);
  m_fileList.SetItemData(row, reinterpret_cast<DWORD_PTR>(&item));
  return row;
}

void CNimbusfolioSiteBrowseDlg::InsertFileRow(const CDriveItem& item, const std::u16string& name) {
  // The icon follows the displayed name, the same text the caller filter tests, and not the raw
  // title.
  SetDateSizeColumns(InsertRow(item, name, m_iconCache.GetIconIndex(name)), item);
}

void CNimbusfolioSiteBrowseDlg::SetDateSizeColumns(int row, const CDriveItem& item) {
  m_fileList.SetItemData(row, reinterpret_cast<DWORD_PTR>(&item));
  m_fileList.SetItemText(row, 1, item.m_modified.Format().c_str());
  // A folder's size cell stays empty.
  if (!item.m_isFolder) m_fileList.SetItemText(row, 2, FormatSizeKB(item.m_size).c_str());
}

// Rebuilds the rows from m_state without a request. Folders and files go in by item ID, and the
// sort at the end puts them in name order, so a refill drops the sort the user had chosen.
void CNimbusfolioSiteBrowseDlg::FillFileList() {
  m_fileList.DeleteAllItems();
  if (!m_state.m_parentStack.empty()) {
    // The stack's last entry carries m_noParent, which keeps this row on top in every order;
    // OpenListRow relies on finding it at row 0.
    InsertRow(m_state.m_parentStack.back(), LocalizedString(kMsgParentFolder), kImageParent);
  }
  // In caller mode the caller's patterns decide, worked out once; else a code outside 1..16 lists no
  // file and never indexes the table.
  std::optional<CallerFileFilter> callerFilter;
  if (m_callerMode) {
    std::u16string label;
    if (const int selected = m_fileTypeCombo.GetCurSel(); selected >= 0) m_fileTypeCombo.GetLBText(selected, label);
    callerFilter.emplace(label, g_callerFileTypes);
  }
  const std::optional<int32_t> wanted = m_fileTypeCode != 0 ? FilterCodeItemType(m_fileTypeCode) : std::nullopt;
  for (const auto& [id, item] : m_state.m_listing) {
    if (item.m_isFolder) {
      // Folders bypass the type filter, or a filtered list would offer no way down.
      SetDateSizeColumns(InsertRow(item, item.m_title, kImageFolder), item);
      continue;
    }
    const std::u16string name = DisplayNameOf(item.m_title, item.m_typeCode);
    const bool listed = callerFilter ? callerFilter->Lists(name)
                                     : m_fileTypeCode == 0 || (wanted && item.m_typeCode == *wanted);
    if (listed) InsertFileRow(item, name);
  }
  SetSortArrow(m_sortState.m_column, 0);
  // Forgets the last key, so the sort below counts as a first one; otherwise each refill of a list
  // sorted by name would flip its order.
  m_sortState.ResetForRefill();
  SortFileList(0, kSortKeyName);
  m_fileList.SetFocus();
  // Done after the sort, so the selection falls on the row shown at the top.
  m_fileList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CNimbusfolioSiteBrowseDlg::SetSortArrow(int column, UINT arrow) {
  CHeaderCtrl* header = m_fileList.GetHeaderCtrl();
  if (!header) return;
  HDITEM item{};
  item.mask = HDI_FORMAT;
  if (!header->GetItem(column, &item)) return;
  // The format is read first and only the arrow bits are replaced, so the column's alignment
  // survives. An arrow of 0 leaves the header without one.
  item.fmt = (item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN)) | static_cast<int>(arrow);
  header->SetItem(column, &item);
}

void CNimbusfolioSiteBrowseDlg::SortFileList(int column, int key) {
  // Has to precede Choose, which overwrites m_column with the new column.
  SetSortArrow(m_sortState.m_column, 0);
  bool up = true;
  FileListComparator compare = m_sortState.Choose(column, key, up);
  SetSortArrow(column, up ? HDF_SORTUP : HDF_SORTDOWN);
  // The address of a local is enough, since SortItems returns only when the sorting is done.
  m_fileList.SortItems(CompareRows, reinterpret_cast<DWORD_PTR>(&compare));
}

void CNimbusfolioSiteBrowseDlg::OpenListRow(int row) {
  const auto* item = reinterpret_cast<const CDriveItem*>(m_fileList.GetItemData(row));
  if (!item) return;
  if (!item->m_isFolder) {
    // In caller mode a file need not be openable to be chosen; otherwise it gets the message
    // below.
    if (item->m_openable || m_callerMode) {
      m_strategy->OnItemChosen(*item, m_state.m_folderTitle, m_state.m_folderLink, 0);
      return;
    }
    ShowMessageBox(LocalizedString(kMsgNotPdfFile), MB_ICONINFORMATION, m_hWnd);
    m_fileList.SetFocus();
    return;
  }
  // Row 0 alone proves nothing: with an empty stack there is no ".." row and row 0 is an ordinary
  // item.
  const bool parentRow = row == 0 && !m_state.m_parentStack.empty();
  // On success this replaces the listing and changes the stack that item may point into, so item
  // must not be used after the call.
  if (!EnterFolder(m_state, *item, parentRow)) {
    EndDialog(3);
    return;
  }
  m_selectedId.clear();
  m_selectedName.clear();
  FillFileList();
}

void CNimbusfolioSiteBrowseDlg::OnListItemDblClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  // Input that arrives while one of the dialog's own requests runs is dropped.
  if (m_state.m_busy) return;
  const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
  // The row is -1 for a double click beside the items.
  if (row != -1) OpenListRow(row);
}

void CNimbusfolioSiteBrowseDlg::OnListItemClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (m_state.m_busy) return;
  const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
  if (row == -1) return;
  const auto* item = reinterpret_cast<const CDriveItem*>(m_fileList.GetItemData(row));
  // The caller-mode exception of OpenListRow does not apply here: an item that is not openable is
  // passed over.
  if (item && item->m_openable) m_strategy->OnItemSelected(*item);
}

// Collects the row numbers first, since opening a row can refill the list and with it the
// selection being walked. A mix of folders and files opens nothing, several folders open only the
// first, and files open one after another: folders at rows 1 and 4 open row 1.
void CNimbusfolioSiteBrowseDlg::OpenSelectedRows() {
  std::vector<int> rows;
  int folders = 0, files = 0;
  POSITION position = m_fileList.GetFirstSelectedItemPosition();
  while (position) {
    const int row = m_fileList.GetNextSelectedItem(position);
    const auto* item = reinterpret_cast<const CDriveItem*>(m_fileList.GetItemData(row));
    if (!item) continue;
    rows.push_back(row);
    ++(item->m_isFolder ? folders : files);
  }
  if (folders > 0 && files > 0) {
    m_fileList.SetFocus();
  } else if (folders > 0) {
    OpenListRow(rows.front());
  } else {
    for (int row : rows) OpenListRow(row);
  }
}

void CNimbusfolioSiteBrowseDlg::OnHeaderItemClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (m_state.m_busy) return;
  const auto* click = reinterpret_cast<NMHEADERW*>(header);
  // Button 0 is the left one; other buttons do not sort.
  if (click->iButton != 0) return;
  switch (click->iItem) {
    case 0: SortFileList(0, kSortKeyName); break;
    case 1: SortFileList(1, kSortKeyDate); break;
    case 2: SortFileList(2, kSortKeySize); break;
    default: break;
  }
}
