/*
 * Moves the browse dialog from folder to folder by changing a BrowseFolderState. ListFolder is the
 * common step: it fills the folder cache on a miss and copies the cached items into m_listing.
 * EnterFolder adds the parent stack to it, SwitchAccount a new set of tokens. Both list first and
 * change the stack or the account only after success. Requests read theApp.m_tokens, so
 * SwitchAccount has to replace the tokens before it asks for anything and put them back on
 * failure.
 */
#include "ui/browse/folder_navigation.h"

#include <list>
#include <utility>

#include "cloud/drive/drive_commands.h"
#include "cloud/drive/folder_listing.h"
#include "cloud/http/http_url.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/progress_indicator.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/plugin_state.h"
#include "res/string_ids.h"
#include "ui/browse/browse_texts.h"

namespace {

constexpr int64_t kProgressRangeEnd = 100;
constexpr int64_t kProgressStarted = 10;
constexpr int64_t kProgressLooking = 40;
constexpr int64_t kProgressListed = 80;

// The bar over the host's main window with "Loading '<title>'"; closed on every road out.
class FolderProgress {
 public:
  explicit FolderProgress(const std::u16string& title) {
    ShowProgress(kMsgLoadingFolder);
    ScopedWideString caption;
    CallHost<HostWideStringFormat>(caption.get(), LocalizedString(kMsgLoadingFolder).c_str(), title.c_str());
    if (HostProgress bar = GetProgressIndicator().m_bar) CallHost<HostProgressSetText>(bar, caption.Text().c_str());
    // The steps add up past the range; the bar stops at its end.
    SetProgressRange(0, kProgressRangeEnd);
    // Advances are relative: 10 here, then 40 and 80 in ListFolder, make 130 against a range of
    // 100.
    AdvanceProgress(kProgressStarted);
  }
  ~FolderProgress() { CloseProgress(); }
  FolderProgress(const FolderProgress&) = delete;
  FolderProgress& operator=(const FolderProgress&) = delete;
};

}  // namespace

bool ListFolder(BrowseFolderState& state, const std::u16string& link, const std::u16string& title, bool navigate) {
  // Declared before the progress bar and so destroyed after it: the state stays busy until the bar
  // has closed.
  BrowseBusyScope busy(state);
  const std::u16string folderId = FolderIdOfLink(link);
  FolderProgress progress(title);
  AdvanceProgress(kProgressLooking);

  if (state.m_folderCache.find(folderId) == state.m_folderCache.end()) {
    // Every page lands under the folder asked for: "root" and an item's other parents file elsewhere.
    DriveFolderCache pages;
    // Pages are gathered in a local map, so a fetch that fails half way leaves no partial listing
    // in the cache.
    if (!FetchFolderPages(folderId, theApp.m_tokens.m_accessToken, pages)) {
      state.m_folderCache.erase(folderId);
      return false;
    }
    std::list<CDriveItem> items;
    for (auto& [parent, filed] : pages) items.splice(items.end(), filed);
    // An empty folder keeps no entry, so the next visit asks again.
    if (!items.empty()) state.m_folderCache[folderId] = std::move(items);
  }

  // This ends the life of the items the dialog's rows point to, so the caller has to refill its
  // list after a successful call.
  state.m_listing.clear();
  if (auto cached = state.m_folderCache.find(folderId); cached != state.m_folderCache.end()) {
    for (const CDriveItem& item : cached->second) state.m_listing[item.m_id] = item;
  }
  state.m_folderTitle = title;
  if (navigate) state.m_folderLink = link;
  AdvanceProgress(kProgressListed);
  return true;
}

bool EnterFolder(BrowseFolderState& state, CDriveItem row, bool parentRow) {
  // The entry describes the folder being left, so its link and title are read before ListFolder
  // overwrites them.
  CDriveItem entry = row;
  entry.m_selfLink = state.m_folderLink;
  entry.m_title = state.m_folderTitle;
  entry.m_noParent = true;
  if (!ListFolder(state, row.m_selfLink, row.m_title, true)) return false;
  // With A > B > C open the stack holds A and B; the ".." row lists B and pops its entry, leaving
  // A.
  if (parentRow && !state.m_parentStack.empty()) {
    state.m_parentStack.pop_back();
  } else {
    state.m_parentStack.push_back(std::move(entry));
  }
  return true;
}

FolderItemResult ReadFolderItem(const std::u16string& link, CDriveItem& item) {
  CHttpUrl url(link.c_str());
  CGoogleDocsGetSubDirInfoCmd read(&url, theApp.m_tokens.m_accessToken);
  read.Execute();
  // Tested before Failed(), so a deleted folder gets its own message even if the command counts as
  // failed too.
  if (read.m_item.m_deleted) {
    ShowMessageBox(LocalizedString(kMsgFolderDeleted), MB_ICONERROR);
    return FolderItemResult::kDeleted;
  }
  if (read.Failed()) return FolderItemResult::kFailed;
  item = read.m_item;
  return FolderItemResult::kFound;
}

bool SwitchAccount(BrowseFolderState& state, const std::u16string& account, const std::u16string& accountLinkText,
                   bool keepCache) {
  BrowseBusyScope busy(state);
  const AccountLink split = SplitAccountLink(accountLinkText);
  const COAuthTokenSet before = theApp.m_tokens;
  // Returns false so that each failure can undo the tokens and leave in one statement.
  auto restore = [&] {
    theApp.m_tokens = before;
    return false;
  };
  if (split.m_refreshToken.empty() || !RefreshAccessToken(split.m_refreshToken, theApp.m_tokens)) return restore();
  theApp.m_tokens.m_refreshToken = split.m_refreshToken;

  CDriveItem root;
  if (ReadFolderItem(split.m_link, root) != FolderItemResult::kFound) return restore();

  // The listing goes into a cache of its own, so a failure leaves the old account's cache whole.
  BrowseFolderState next;
  next.m_account = account;
  next.m_folderLink = state.m_folderLink;
  next.m_folderTitle = state.m_folderTitle;
  // Without this copy the cache starts empty and the root is fetched anew.
  if (keepCache) next.m_folderCache = state.m_folderCache;
  if (!ListFolder(next, root.m_selfLink, root.m_title, true)) return restore();

  // No request is left that could fail. The fields are moved singly because assigning next as a
  // whole would also clear m_busy while this scope still holds it.
  state.m_account = account;
  state.m_folderLink = std::move(next.m_folderLink);
  state.m_folderTitle = std::move(next.m_folderTitle);
  state.m_listing = std::move(next.m_listing);
  state.m_folderCache = std::move(next.m_folderCache);
  // The old entries link to the previous account's folders, which the new tokens do not belong to.
  state.m_parentStack.clear();
  GetPlugInState().m_pickerAccount = account;
  return true;
}
