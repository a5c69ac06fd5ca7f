// What the module keeps in the host's settings store, as nfhost shows it: the accounts (never their
// tokens, only whether a protected one opens with the user's key), each account's recent and pinned
// folders, and the recent-file list.
#pragma once

#include <string>

#include "host/recent_list.h"
#include "host/settings_store.h"

namespace nf::host {

std::string DescribeStores(const SettingsStore& settings);
// The items of the host's recent-file list, by category.
std::string DescribeRecentList(const RecentList& list);

}  // namespace nf::host
