#include "ui/published_entries.h"

#include "ui/browse/oldest_account_browse.h"

// Until the browser sign-in opens the dialog on a new account, the sign-in entries browse the oldest
// stored account (nothing when none is stored). Pickers and hand-out still decline.
void SignInAndOpen() { (void)BrowseOldestAccount(false); }
void SignInAndSave() { (void)BrowseOldestAccount(true); }

int32_t PickFilesFromDrive(int32_t, int32_t, const char16_t*, int32_t, void*, PickerOutput*) { return 0; }

int32_t SaveFileToDrive(const char16_t*, int32_t, const char16_t*, int32_t, int32_t) { return 0; }

int32_t FinishHandedOutFile(const char16_t*, const char16_t*, void*, int32_t) { return 0; }
