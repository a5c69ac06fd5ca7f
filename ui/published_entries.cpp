#include "ui/published_entries.h"

#include "ui/sign_in/sign_in.h"

// Both always start a new browser sign-in, whatever accounts are stored.
void SignInAndOpen() { SignInAndBrowse(false, false, true, 1); }
void SignInAndSave() { SignInAndBrowse(true, false, false, 1); }

// Pickers and hand-out arrive with their own work; until then these entries decline.

int32_t PickFilesFromDrive(int32_t, int32_t, const char16_t*, int32_t, void*, PickerOutput*) { return 0; }

int32_t SaveFileToDrive(const char16_t*, int32_t, const char16_t*, int32_t, int32_t) { return 0; }

int32_t FinishHandedOutFile(const char16_t*, const char16_t*, void*, int32_t) { return 0; }
