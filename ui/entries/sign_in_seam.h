// Where the published entries start a browser sign-in that then browses the new account. Until the
// sign-in road is joined here it signs nobody in: the entry ends as after a cancelled sign-in.
#pragma once

void SignInAndBrowseFromEntry(bool saveAs, bool callerMode, bool multiSelect, int handOutMode);
