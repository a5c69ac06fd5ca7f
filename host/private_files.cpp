/*
 * Makes private folders and files, writes text whole and reads open files back up to a limit.
 * WriteNewPrivateFile sends its text through WriteAll. Failures come back as return values, except
 * from SyncFolder, which stays silent.
 */
#include "host/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace nf::host {

bool MakePrivateFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string prefix = folder.substr(0, slash);
    // For "/a/b" this makes "/a", then "/a/b"; the search starts at 1 so that the leading slash is
    // no level of its own.
    if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool WriteNewPrivateFile(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && fsync(fd) == 0;
  // close stands first in the test, so the descriptor is released even after a failed write.
  ok = close(fd) == 0 && ok;
  // O_EXCL means this call made the file, so no earlier one is removed.
  if (!ok) unlink(path.c_str());
  return ok;
}

ReadResult ReadAtMost(int fd, size_t limit, std::string& text) {
  struct stat st{};
  if (fstat(fd, &st) != 0) return ReadResult::kFailed;
  if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > limit) return ReadResult::kTooLarge;
  text.clear();
  // One byte past the limit tells a file that grew while it was read.
  char buffer[65536];
  // With limit 10, a 10-byte file goes round again and ends on a read of 0; an 11th byte ends the
  // loop as too large.
  while (text.size() <= limit) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadResult::kFailed;
    if (n == 0) return ReadResult::kRead;
    text.append(buffer, static_cast<size_t>(n));
  }
  return ReadResult::kTooLarge;
}

}  // namespace nf::host
