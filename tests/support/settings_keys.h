// The keys the module keeps in the host's settings store.
#pragma once

#include <string>

namespace nf::test {

// Accounts ("<seconds>@<email>" -> protected refresh token), and under "<kSites>\<email>" their recent folders.
inline const std::u16string kSites = u"Google-Docs\\Sites";
// Recent files ("<seconds>" -> "<email> <link>/<title>") and the pinned ones ("<email> <link>/<title>").
inline const std::u16string kRecent = u"Google-Docs\\RecentFile";
inline const std::u16string kPinned = u"Google-Docs\\RecentFile\\Pinned";

}  // namespace nf::test
