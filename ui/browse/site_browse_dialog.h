// The browse dialog: the accounts on the left, the current Drive folder on the right, sorted by a
// column, with the ".." row leading back up. This first form lists and navigates; choosing a file is
// left to the mode's strategy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/browse/browse_strategy.h"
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
  CTreeCtrl m_accountTree;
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
  // The root "Google Drive" and the stored accounts, oldest first; the current account selected.
  void FillAccountTree();
  void EnterOnAccountTree();
  HTREEITEM InsertTreeItem(const std::u16string& text, HTREEITEM parent, SiteTreeItemData data);
  void InsertRow(const CDriveItem& item, const std::u16string& name, int image);
  void SetSortArrow(int column, UINT arrow);
};
