/*
 * Follows a folder's listing from page to page: each pass runs a fresh command on the current
 * address, hands it the shared cache, and takes the next address from its answer.
 */
#include "cloud/drive/folder_listing.h"

#include <set>

#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "cloud/http/http_url.h"
#include "core/host/ui_helpers.h"
#include "res/string_ids.h"

bool FetchFolderPages(const std::u16string& folderId, const std::u16string& accessToken, DriveFolderCache& cache) {
  std::u16string address = kGoogleAddresses.Listing(folderId);
  std::set<std::u16string> followed;
  for (int page = 0; page < kMaxListingPages; ++page) {
    CHttpUrl url(address.c_str());
    CGoogleDocsGetSubDircetoryCmd command(&url, accessToken);
    command.m_folderCache = &cache;
    command.Execute();
    if (command.Failed()) return false;
    if (command.m_nextLink.empty()) return true;
    // insert reports false for a link already in the set: if the pages name A, B and then A again,
    // the loop stops instead of fetching A twice.
    if (!followed.insert(command.m_nextLink).second) break;
    address = command.m_nextLink;
  }
  // A link that came back, or pages without end: the listing fails with the connection message.
  ShowMessageBox(LocalizedString(kMsgCannotConnect), MB_ICONERROR);
  return false;
}
