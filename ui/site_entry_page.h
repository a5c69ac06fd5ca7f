// The page of a Drive account on the host's File page (dialog 106): title, the account, a Browse button
// and the account's recent folders, each of which can be opened, pinned, unpinned or removed. One class
// serves the Open section (page kind 0) and the Save As section (1); the File-page painter makes the
// objects and the host makes and destroys their windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/stores/observer.h"
#include "sdk/host_types.h"
#include "ui/plug_base_dialog.h"

// The data of a folder of the list.
struct RecentFolderItemData {
  std::u16string m_account;
  uint8_t m_pageKind = 0;
  std::u16string m_folderLink;
};

class CSiteEntryPage : public CPlugBaseDialog, public CObserver {
 public:
  CSiteEntryPage(UINT templateId, CWnd* parent) : CPlugBaseDialog(templateId, parent) {}
  ~CSiteEntryPage() override = default;
};

class CGoogleSiteEntryPage : public CSiteEntryPage {
  DECLARE_DYNAMIC(CGoogleSiteEntryPage)

 public:
  // Attached to the places store from here on; the destructor does not detach it (the painter does).
  CGoogleSiteEntryPage(const std::u16string& account, uint8_t pageKind);
  ~CGoogleSiteEntryPage() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // A change of the places store for this account refills the list.
  void Update(CSubject* subject) override;

  void SetupLabels();
  void FitRecentListHeight(int height);
  void PlaceBrowseButton();
  // The account's pinned folders and its newest unpinned ones (as many as the host shows), newest first.
  void FillRecentFolders();
  [[nodiscard]] bool IsPinned(const std::u16string& folderLink) const;
  // The records of the list's items (they live as long as the list shows them).
  const std::vector<std::unique_ptr<RecentFolderItemData>>& itemData() const { return m_itemData; }

  // The host list's handlers: (item index, the page).
  static void OpenRecentFolder(int32_t index, void* page);
  static void TogglePinnedFolder(int32_t index, void* page);

  HostControl m_titleLabel = nullptr;
  HostControl m_accountLabel = nullptr;
  HostControl m_currentFolderLabel = nullptr;
  HostControl m_recentLabel = nullptr;
  HostControl m_browseButton = nullptr;
  HostControl m_folderList = nullptr;
  std::u16string m_account;
  uint8_t m_pageKind = 0;
  uint8_t m_initialized = 0;
  int32_t m_browseGap = 0;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnBrowse();
  afx_msg void OnContextMenu(CWnd* window, CPoint point);
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT draw);
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);

  DECLARE_MESSAGE_MAP()

 private:
  // The item's record, or null when the index has none of this page's.
  const RecentFolderItemData* ItemData(int32_t index) const;
  void RemoveFromList(int32_t index, bool shownPinned);
  // After a pin or removal: refill, fit, place the button, and refill the account's other pages.
  void RefreshAfterChange(const std::u16string& account);
  int PageHeight() const;
  HWND ListWindow() const;

  std::vector<std::unique_ptr<RecentFolderItemData>> m_itemData;
};

// The text with a line feed appended.
std::u16string AppendNewline(const std::u16string& text);
