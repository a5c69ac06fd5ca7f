// The caller file types of a picker call (g_callerFileTypes, g_callerFileTypeLabels and
// g_callerFileTypeIndex), built from the caller's filter list.
#pragma once

#include <cstdint>

// Empties the three globals; the index becomes 0.
void ClearCallerFileTypes();
// Reads the list (ReadCallerFilterList) into the globals, which the caller has emptied, its index set
// from the caller's filter index. Without keepAll the eight image and web labels are dropped, the index
// following the pair it pointed at (or the kept pair before a dropped one; -1 when none precedes it).
// When a kept label holds ".doc" and typeMode is 0, 1 or 4, the three Google-native types follow.
void BuildCallerFileTypes(const char16_t* filterList, bool keepAll, int32_t typeMode);
