// The module's dialog templates, compiled in.
#pragma once

#include <cstddef>

#include "platform/kernel/resources.h"

inline constexpr int kBrowseDialogId = 107;

// Control ids of the browse dialog.
inline constexpr int kBrowseAccountTreeId = 1003;
inline constexpr int kBrowseFileListId = 3009;
inline constexpr int kBrowseHeaderBarId = 3010;
inline constexpr int kBrowseFileTypeLabelId = 3011;
inline constexpr int kBrowseFileTypeComboId = 3012;
inline constexpr int kBrowseFileNameLabelId = 3013;
inline constexpr int kBrowseFileNameEditId = 3014;

extern const nf::BinaryResource kDialogResources[];
extern const size_t kDialogResourceCount;
