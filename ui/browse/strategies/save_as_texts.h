// Names and paths as the Save As strategy reads them.
#pragma once

#include <string>

#include "sdk/host_types.h"

// The host's PDF format among its format flags.
inline constexpr int32_t kPdfFormatFlag = 64;

// The path after its last separator.
[[nodiscard]] std::u16string FileNameOf(const std::u16string& path);
// The text from its last "." on; empty when it has none.
[[nodiscard]] std::u16string ExtensionOf(const std::u16string& text);
// The name before its last "."; all of it when it has none.
[[nodiscard]] std::u16string StemOf(const std::u16string& name);
// Without leading and trailing blanks, tabs and line ends.
[[nodiscard]] std::u16string TrimWhiteSpace(const std::u16string& text);
// The document's path as the host gives it; empty without a document.
[[nodiscard]] std::u16string DocumentPath(HostDocument document);
