/*
 * Makes uniquely named folders and sets environment variables for an object's lifetime; the
 * destructors undo both. The folder is made under TMPDIR, so a ScopedEnvironment on that variable
 * moves the folders made after it.
 */
#include "tests/support/scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/base/utf.h"

namespace nf::test {

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/nf-test-XXXXXX";
  // mkdtemp writes the unique letters over the X's, so it needs a writable buffer with a closing
  // zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a scratch folder");
  path_ = name.data();
}

ScratchFolder::~ScratchFolder() {
  // With an error code, file system failures do not throw, as a destructor must not.
  std::error_code error;
  // Files a test made read-only must not keep their folder alive.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 error);
  }
  std::filesystem::remove_all(path_, error);
}

std::u16string ScratchFolder::widePath() const { return Utf8ToUtf16(path_); }

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    hadValue_ = true;
    // Copied, because setenv may invalidate the pointer getenv gave.
    oldValue_ = old;
  }
  setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (hadValue_) {
    setenv(name_.c_str(), oldValue_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace nf::test
