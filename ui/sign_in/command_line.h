// The host's command-line event: a request to open one Drive file ("CreatorGoogle" with "UserID" and
// "Name"), and the end of a browser sign-in ("gdlogin", the relay's redirect address).
#pragma once

#include <string>

void OnCommandLine(void* host);

// A Drive file ID as a command line may name one: not empty, letters, digits, '_' and '-' only.
[[nodiscard]] bool IsCommandLineFileId(const std::u16string& id);
