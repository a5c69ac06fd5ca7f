/*
 * Counts holds per file in one mutex-guarded map whose keys are canonical paths. Each hold needs
 * its own release, and an entry exists only while its count is above zero.
 */
#include "platform/kernel/open_file_locks.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/base/utf.h"

namespace nf {
namespace {
std::mutex g_mutex;
std::map<std::string, int>& Holds() {
  static std::map<std::string, int> holds;
  return holds;
}

// One spelling per file, so "dir/./a.pdf" and "dir/a.pdf" are the same hold.
std::string Canonical(const std::u16string& path) {
  // weakly_canonical also accepts a path whose last parts do not exist; if it fails, the path is
  // normalized as text only.
  std::error_code error;
  std::filesystem::path p = std::filesystem::weakly_canonical(Utf16ToUtf8(path), error);
  return error ? std::filesystem::path(Utf16ToUtf8(path)).lexically_normal().string() : p.string();
}
}  // namespace

void HoldFileOpen(const std::u16string& path) {
  std::string key = Canonical(path);
  std::lock_guard<std::mutex> lock(g_mutex);
  ++Holds()[key];
}

bool ReleaseFileHold(const std::u16string& path) {
  std::string key = Canonical(path);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Holds().find(key);
  if (it == Holds().end()) return false;
  // Dropping the entry at zero keeps IsFileHeldOpen and HeldFileCount right, as they look at
  // entries and not at counts.
  if (--it->second == 0) Holds().erase(it);
  return true;
}

bool IsFileHeldOpen(const std::u16string& path) {
  std::string key = Canonical(path);
  std::lock_guard<std::mutex> lock(g_mutex);
  return Holds().count(key) != 0;
}

int HeldFileCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(Holds().size());
}

}  // namespace nf
