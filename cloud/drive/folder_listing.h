// A folder listing, page by page over "nextLink", into a folder cache.
#pragma once

#include <string>

#include "cloud/drive/drive_records.h"

constexpr int kMaxListingPages = 1000;

// False when a page failed (its failure has been shown), a "nextLink" came back that was already
// followed, or the pages did not end within the bound.
[[nodiscard]] bool FetchFolderPages(const std::u16string& folderId, const std::u16string& accessToken,
                                    DriveFolderCache& cache);
