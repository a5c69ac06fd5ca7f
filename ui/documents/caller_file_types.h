// The file type a caller of the pickers chose, as the hand-out to the shell reads it.
#pragma once

#include <string>
#include <vector>

// The extensions (".pdf") of a filter pattern such as "*.docx;*.doc"; a pattern that is not a plain
// "*.extension" ("*.*", "*", "a?.txt") names none.
[[nodiscard]] std::vector<std::u16string> PatternExtensions(const std::u16string& pattern);
// True when the file's extension is one of the chosen caller type's (g_callerFileTypeLabels at
// g_callerFileTypeIndex, its pattern in g_callerFileTypes); with no caller types, of ".pdf". Case is ignored.
[[nodiscard]] bool IsOfCallersChosenType(const std::u16string& path);
