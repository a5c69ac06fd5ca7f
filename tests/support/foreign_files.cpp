/*
 * Changes the owner to the effective user id plus one; group -1 keeps the group.
 */
#include "tests/support/foreign_files.h"

#include <unistd.h>

namespace nf::test {

bool GiveToAnotherUser(const std::string& path) {
  const uid_t other = geteuid() + 1;
  return lchown(path.c_str(), other, static_cast<gid_t>(-1)) == 0;
}

}  // namespace nf::test
