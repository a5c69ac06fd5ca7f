// The sign-in wait dialog's template (123), compiled in.
#pragma once

#include <cstddef>

#include "platform/kernel/resources.h"

inline constexpr int kSignInDialogId = 123;

// Control ids of the sign-in wait dialog.
inline constexpr int kSignInTitleId = 1005;
inline constexpr int kSignInTextId = 1006;
inline constexpr int kSignInIconId = 1007;
inline constexpr int kSignInCancelId = 1009;

extern const nf::BinaryResource kSignInDialogResources[];
extern const size_t kSignInDialogResourceCount;
