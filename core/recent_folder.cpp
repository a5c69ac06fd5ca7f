/*
 * Files a used folder as an entry of the account's site, titled by the path part of its display
 * text.
 */
#include "core/recent_folder.h"

#include "core/site_registry.h"
#include "core/text_helpers.h"

void RecordRecentFolder(const std::u16string& account, const std::u16string& folderLink,
                        const std::u16string& displayText, bool skipWhenEmpty) {
  if (displayText.empty() && skipWhenEmpty) return;
  GetSiteRegistry().AddSiteEntry(account, PathUpToLastSlash(displayText), folderLink);
}
