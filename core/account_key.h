// The account key: the signed-in user's e-mail address. It names a value and a subkey of the settings
// store and a temporary folder, so a key that is empty or that holds a '\' or a control character (it
// would name the sites key itself, or nest keys) is refused wherever one is stored or removed.
#pragma once

#include <string>

bool IsUsableAccountKey(const std::u16string& account);
