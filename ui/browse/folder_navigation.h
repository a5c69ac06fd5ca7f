// The browse dialog's current folder and its moves: listing a folder page by page into the folder cache,
// entering a folder, going up through the ".." row, and switching account.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cloud/drive/drive_records.h"

// The state the browse dialog keeps of where it is.
struct BrowseFolderState {
  std::u16string m_account;
  std::u16string m_folderLink;
  std::u16string m_folderTitle;
  // Item ID (ordinal order) to item of the folder shown.
  std::map<std::u16string, CDriveItem> m_listing;
  // Listings already fetched, by exact folder ID (Drive IDs are case-sensitive).
  DriveFolderCache m_folderCache;
  // The folders above the current one; the last is the data of the ".." row.
  std::vector<CDriveItem> m_parentStack;
  // Set while one of the dialog's own requests runs; input that arrives meanwhile is ignored.
  bool m_busy = false;
};

// Marks the state busy for one request, and gives it back on every road out.
class BrowseBusyScope {
 public:
  explicit BrowseBusyScope(BrowseFolderState& state) : state_(state), wasBusy_(state.m_busy) { state_.m_busy = true; }
  ~BrowseBusyScope() { state_.m_busy = wasBusy_; }
  BrowseBusyScope(const BrowseBusyScope&) = delete;
  BrowseBusyScope& operator=(const BrowseBusyScope&) = delete;

 private:
  BrowseFolderState& state_;
  bool wasBusy_;
};

// Lists the folder with the current access token, from the cache when it was listed before. The items
// are filed under the folder asked for. On success m_listing holds them and, with navigate, the link
// and title become the current ones; a failed listing leaves the current folder as it was and keeps
// no cache entry of the folder.
[[nodiscard]] bool ListFolder(BrowseFolderState& state, const std::u16string& link, const std::u16string& title,
                              bool navigate);

// Opens a folder row; parentRow for the ".." row. The row's item is copied first, since the row may
// point into the stack this changes. False when the listing failed (the dialog then ends).
[[nodiscard]] bool EnterFolder(BrowseFolderState& state, CDriveItem row, bool parentRow);

// What an account switch or a fresh open found out about the folder it asked for.
enum class FolderItemResult { kFound, kDeleted, kFailed };
// The folder's item with the current access token; a deleted or trashed folder shows message 1040.
[[nodiscard]] FolderItemResult ReadFolderItem(const std::u16string& link, CDriveItem& item);

// Switches to the account of a tree item: its root listed with its refresh token. The account, the
// picker account, the token set and the folder cache change only when the refresh, the item and the
// listing all succeeded; the ".." stack is then emptied. keepCache keeps the cached listings (Enter).
[[nodiscard]] bool SwitchAccount(BrowseFolderState& state, const std::u16string& account,
                                 const std::u16string& accountLinkText, bool keepCache);
