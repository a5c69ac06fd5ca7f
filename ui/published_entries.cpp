#include "ui/published_entries.h"

// Sign-in, pickers and hand-out arrive with the browse dialog; until then every entry declines.
void SignInAndOpen() {}
void SignInAndSave() {}

int32_t PickFilesFromDrive(int32_t, int32_t, const char16_t*, int32_t, void*, PickerOutput*) { return 0; }

int32_t SaveFileToDrive(const char16_t*, int32_t, const char16_t*, int32_t, int32_t) { return 0; }

int32_t FinishHandedOutFile(const char16_t*, const char16_t*, void*, int32_t) { return 0; }
