// The browse dialog on the oldest stored account's root, in Open or Save As mode, with the arguments the
// site page's Browse button passes. It stands in for the sign-in entries until the browser sign-in opens
// the dialog on the account it signs in.
#pragma once

// False when no account is stored or the dialog could not be shown.
[[nodiscard]] bool BrowseOldestAccount(bool saveAs);
