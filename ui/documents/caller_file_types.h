// The file type a caller of the pickers chose, as the hand-out to the shell reads it.
#pragma once

#include <string>
#include <vector>

// The chosen caller type: the label at g_callerFileTypeIndex, or none when the index is out of range (-1
// after a dropped first entry, or a caller's index past the list): no selection and an empty label.
[[nodiscard]] bool HasCallerTypeSelection();
[[nodiscard]] std::u16string SelectedCallerTypeLabel();

// The extensions (".pdf") of a filter pattern such as "*.docx;*.doc"; a pattern that is not a plain
// "*.extension" ("*.*", "*", "a?.txt") names none.
[[nodiscard]] std::vector<std::u16string> PatternExtensions(const std::u16string& pattern);
// True when the file's extension is one of the chosen caller type's (g_callerFileTypeLabels at
// g_callerFileTypeIndex, its pattern in g_callerFileTypes); with no caller types, of ".pdf". Case is ignored.
[[nodiscard]] bool IsOfCallersChosenType(const std::u16string& path);
