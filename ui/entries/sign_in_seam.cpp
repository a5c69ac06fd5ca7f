#include "ui/entries/sign_in_seam.h"

// Joined to the sign-in road as SignInAndBrowse(saveAs, callerMode, multiSelect, handOutMode).
void SignInAndBrowseFromEntry(bool /*saveAs*/, bool /*callerMode*/, bool /*multiSelect*/, int /*handOutMode*/) {}
