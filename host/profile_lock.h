// The lock on a host's profile folder: two hosts writing one settings file would undo each other's
// changes, so a host holds an exclusive lock on a file in the folder while it runs. The lock goes with
// the process, however it ends; nothing is left to clear up by hand.
#pragma once

#include <string>

namespace nf::host {

class ProfileLock {
 public:
  ProfileLock() = default;
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  enum class Result { kLocked, kInUse, kFailed };
  // Makes the folder when needed and takes the lock without waiting. kInUse: another host holds it
  // (Holder() then names it); kFailed: no lock file could be made there (Problem() says why).
  [[nodiscard]] Result Acquire(const std::string& profileFolder);
  void Release();

  // The process id the holder wrote into the lock file, or empty.
  const std::string& Holder() const { return holder_; }
  const std::string& Problem() const { return problem_; }

  static constexpr const char* kFileName = "nfhost.lock";

 private:
  int fd_ = -1;
  std::string holder_;
  std::string problem_;
};

// For nfhost: takes the lock on the folder for the life of the program. False, with the reason on
// standard error, when another host has it; a folder where no lock can be made is reported and run
// without one (its settings cannot be written either).
[[nodiscard]] bool LockProfileForThisRun(const std::string& profileFolder);

}  // namespace nf::host
