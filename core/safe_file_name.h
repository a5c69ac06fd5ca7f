// Names from outside (a Drive title, an e-mail address) made safe as one level of a local path: path
// separators, NUL, control characters and the search wildcards '*' and '?' become '_', "." and ".."
// become "_" and "__", and a name too long for the file system is shortened, keeping its extension and
// leaving room for a "(n)" number. Ordinary names come back unchanged.
#pragma once

#include <string>

std::u16string MakeSafeFileName(const std::u16string& name);
