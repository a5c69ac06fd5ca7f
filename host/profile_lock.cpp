/*
 * Holds an exclusive flock on a file in the profile folder for as long as its descriptor stays
 * open. Acquire makes the folder, takes the lock without waiting and then writes its process id
 * into the file; a host that is refused reads that id back as the holder. LockProfileForThisRun
 * turns the outcome into a yes or no for the program.
 */
#include "host/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/private_files.h"

namespace nf::host {

ProfileLock::~ProfileLock() { Release(); }

ProfileLock::Result ProfileLock::Acquire(const std::string& profileFolder) {
  // A lock already held is given up first; otherwise, for the same folder, the new descriptor
  // would conflict with the old one in this very process.
  Release();
  holder_.clear();
  problem_.clear();
  const std::string path = profileFolder + "/" + kFileName;
  if (!MakePrivateFolders(profileFolder)) {
    problem_ = "cannot make " + profileFolder + ": " + std::strerror(errno);
    return Result::kFailed;
  }
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem_ = "cannot open " + path + ": " + std::strerror(errno);
    return Result::kFailed;
  }
  int locked;
  do {
    locked = flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // Saved because pread and close may change errno before it is judged.
    const int error = errno;
    if (error == EWOULDBLOCK) {
      char buffer[32] = {};
      ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
      // A note of "4711" and a line break gives "4711"; an empty file leaves the holder empty.
      for (ssize_t i = 0; i < n && buffer[i] >= '0' && buffer[i] <= '9'; ++i) holder_ += buffer[i];
    }
    close(fd);
    if (error == EWOULDBLOCK) return Result::kInUse;
    problem_ = "cannot lock " + path + ": " + std::strerror(error);
    return Result::kFailed;
  }
  // Who holds it, for the message of the next host that tries.
  const std::string pid = std::to_string(getpid()) + "\n";
  // The lock holds without the note when it cannot be written.
  bool noted = ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  (void)noted;
  fd_ = fd;
  return Result::kLocked;
}

void ProfileLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // the lock goes with the last descriptor of the open file
  fd_ = -1;
}

bool LockProfileForThisRun(const std::string& profileFolder) {
  // Static, so the lock outlives this call and lasts until the program ends.
  static ProfileLock lock;
  switch (lock.Acquire(profileFolder)) {
    case ProfileLock::Result::kLocked:
      return true;
    case ProfileLock::Result::kInUse:
      std::fprintf(stderr, "nfhost: the profile folder %s is in use by another nfhost%s%s%s; close it first or give another --profile\n",
                   profileFolder.c_str(), lock.Holder().empty() ? "" : " (process ", lock.Holder().c_str(),
                   lock.Holder().empty() ? "" : ")");
      return false;
    case ProfileLock::Result::kFailed:
      std::fprintf(stderr, "nfhost: %s; running without a lock on the profile\n", lock.Problem().c_str());
      return true;
  }
  return false;
}

}  // namespace nf::host
