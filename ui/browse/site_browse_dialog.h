// The browse dialog: the accounts on the left, the current Drive folder on the right, sorted by a
// column, with the ".." row leading back up. This first form lists and navigates; choosing a file is
// left to the mode's strategy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cloud/http/http_url.h"
#include "sdk/host_types.h"
#include "ui/browse/browse_strategy.h"
#include "ui/browse/custom_tree_ctrl.h"
#include "ui/browse/file_icon_cache.h"
#include "ui/browse/file_list_sort.h"
#include "ui/browse/folder_navigation.h"
#include "ui/plug_base_dialog.h"

// The data of one tree item: the root (kind 0) or an account (kind 2). An account's link carries its
// refresh token after the blank; it is read only to switch account, never shown.
struct SiteTreeItemData {
  static constexpr int kRoot = 0;
  static constexpr int kAccount = 2;
  int m_kind = kRoot;
  std::u16string m_link;
  std::u16string m_text;
};

// A copy of a URL object's text (the strategies read the current folder's link with it).
[[nodiscard]] std::u16string GetUrlText(const CHttpUrl& url);

class CNimbusfolioSiteBrowseDlg : public CPlugBaseDialog {
 public:
  CNimbusfolioSiteBrowseDlg(const std::u16string& folderLink, const std::u16string& account, bool saveAs,
                            CWnd* parent, bool callerMode, bool multiSelect, int handOutMode);
  ~CNimbusfolioSiteBrowseDlg() override;

  BOOL OnInitDialog() override;
  // Enter in the list or the name edit confirms; Enter on an account of the tree lists that account's root again.
  BOOL PreTranslateMessage(MSG* msg) override;

  // Refills the list from the listing and the ".." stack; the sort returns to Name ascending.
  void FillFileList();
  void SortFileList(int column, int key);
  // A folder row (".." included) is entered; a file row is left to the strategy.
  void OpenListRow(int row);
  // Several selected rows: folders only open the first, files only open each in turn, a mix only
  // focuses the list.
  void OpenSelectedRows();

  bool m_saveAs;
  bool m_callerMode;
  bool m_multiSelect;
  int m_handOutMode;
  // Where the dialog is: account, folder link and title, listing, cache and ".." stack.
  BrowseFolderState m_state;
  FileListSortState m_sortState;
  // The file-type code of the combo's selection (0 all files).
  int32_t m_fileTypeCode = 0;
  std::u16string m_selectedId;
  std::u16string m_selectedName;

  CListCtrl m_fileList;
  CComboBox m_fileTypeCombo;
  CEdit m_fileNameEdit;
  CFileIconCache m_iconCache;
  // The host-drawn header bar over control 3010; null when the host made none.
  HostControl m_headerBar = nullptr;
  CImageList m_treeImages;
  CCustomTreeCtrl m_accountTree;
  std::vector<std::unique_ptr<SiteTreeItemData>> m_treeItemData;
  std::shared_ptr<CBrowseGoogleSiteStrategy> m_strategy;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  afx_msg void OnListItemDblClick(NMHDR* header, LRESULT* result);
  afx_msg void OnListItemClick(NMHDR* header, LRESULT* result);
  afx_msg void OnHeaderItemClick(NMHDR* header, LRESULT* result);
  afx_msg void OnAccountTreeClick(NMHDR* header, LRESULT* result);
  afx_msg void OnFileTypeChange();
  afx_msg void OnOkClicked();

  DECLARE_MESSAGE_MAP()

 private:
  void SetupListColumns();
  // The combo's drop-down is as wide as its widest entry with a scroll bar beside it.
  void SetComboDropWidth();
  // The Drive logo at the screen's scale for every tree item.
  void SetupTreeImages();
  // The host's label over 3010 with the title and the Drive logo, when the host makes one.
  void CreateHeaderBar();
  // The root "Google Drive" and the stored accounts, oldest first; the current account selected.
  void FillAccountTree();
  void EnterOnAccountTree();
  HTREEITEM InsertTreeItem(const std::u16string& text, HTREEITEM parent, SiteTreeItemData data);
  int InsertRow(const CDriveItem& item, const std::u16string& name, int image);
  void InsertFileRow(const CDriveItem& item, const std::u16string& name);
  void SetDateSizeColumns(int row, const CDriveItem& item);
  void SetSortArrow(int column, UINT arrow);
};
