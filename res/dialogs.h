// The module's dialog templates, compiled in.
#pragma once

#include <cstddef>

#include "platform/kernel/resources.h"

inline constexpr int kBrowseDialogId = 107;
inline constexpr int kSiteEntryPageId = 106;
inline constexpr int kSiteEntryMenuId = 119;

// Control ids of the site entry page.
inline constexpr int kSiteBrowseButtonId = 3003;
inline constexpr int kSiteTitleLabelId = 3004;
inline constexpr int kSiteCurrentFolderListId = 3005;
inline constexpr int kSiteRecentListId = 3006;
inline constexpr int kSiteCurrentFolderLabelId = 3007;
inline constexpr int kSiteRecentLabelId = 3008;
inline constexpr int kSiteAccountLabelId = 1004;

// Commands of its folder menu.
inline constexpr UINT kSiteMenuUnpin = 32771;
inline constexpr UINT kSiteMenuPin = 32772;
inline constexpr UINT kSiteMenuRemove = 32773;
inline constexpr UINT kSiteMenuOpen = 32774;

// Control ids of the browse dialog.
inline constexpr int kBrowseAccountTreeId = 1003;
inline constexpr int kBrowseFileListId = 3009;
inline constexpr int kBrowseHeaderBarId = 3010;
inline constexpr int kBrowseFileTypeLabelId = 3011;
inline constexpr int kBrowseFileTypeComboId = 3012;
inline constexpr int kBrowseFileNameLabelId = 3013;
inline constexpr int kBrowseFileNameEditId = 3014;

// Dialog templates and menus.
extern const nf::BinaryResource kDialogResources[];
extern const size_t kDialogResourceCount;
