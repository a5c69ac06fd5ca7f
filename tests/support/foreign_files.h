// Entries another local user could leave where this user's files go: folders and files of another owner.
#pragma once

#include <string>

namespace nf::test {

// Gives the entry itself (never a link's target) to another user. False when this process may not, as
// only the superuser may; callers then skip the case.
bool GiveToAnotherUser(const std::string& path);

}  // namespace nf::test
