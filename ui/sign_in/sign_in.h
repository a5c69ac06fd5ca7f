// Google sign-in through the system browser: the authorisation page is opened, a wait dialog runs until
// the relay hands the redirect address back on the host's command line, and the sign-in goes on to the
// code exchange, the account, its place and the browse dialog on its root folder.
#pragma once

#include <string>

// The arguments go unchanged to the browse dialog.
void SignInAndBrowse(bool saveAs, bool callerMode, bool multiSelect, int handOutMode);
// Stores the signed-in account with the token set's refresh token; true when it was new. A new account
// is stored only with a refresh token; a stored one gets a fresh token in place of its old one.
[[nodiscard]] bool RegisterSignedInAccount(const std::u16string& account);
