// The host's recent-file list as tests read it.
#pragma once

#include <string>
#include <vector>

#include "host/reference_host.h"

namespace nf::test {

// The data of the items of a category, in the list's order.
std::vector<std::u16string> RecentItemData(nf::host::ReferenceHost& host, const std::string& category);

}  // namespace nf::test
