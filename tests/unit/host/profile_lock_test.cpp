// The lock on a profile folder: one holder at a time, named to the next, and gone with its process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "host/profile_lock.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::host::ProfileLock;

TEST(ProfileLock, OneHolderAtATimeAndTheNextIsToldWhoHasIt) {
  nf::test::ScratchFolder scratch;
  const std::string folder = scratch.Sub("new/profile");
  ProfileLock first, second;
  ASSERT_EQ(first.Acquire(folder), ProfileLock::Result::kLocked) << first.Problem();
  struct stat st{};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The folder is there once the lock is taken, with access for its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Both locks belong to this process, so the exclusion works between lock objects and not just
  // between processes. The holder's name is the process id as text.
  EXPECT_EQ(second.Acquire(folder), ProfileLock::Result::kInUse);
  EXPECT_EQ(second.Holder(), std::to_string(getpid()));
  first.Release();
  EXPECT_EQ(second.Acquire(folder), ProfileLock::Result::kLocked);
  EXPECT_EQ(first.Acquire(folder), ProfileLock::Result::kInUse);
}

TEST(ProfileLock, AHolderThatDiesLeavesNothingToClearUp) {
  nf::test::ScratchFolder scratch;
  const std::string folder = scratch.Sub("profile");
  // The child reports over the pipe once it has tried the lock; without that the parent could try
  // first and win.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ProfileLock lock;
    char ok = lock.Acquire(folder) == ProfileLock::Result::kLocked ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    // Keeps the lock held until the kill. The child leaves through _exit so that it never runs the
    // parent's test framework clean-up.
    pause();
    _exit(0);
  }
  // With the parent's write end closed, a child that dies early makes the read return 0 instead of
  // blocking forever.
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 'y');

  ProfileLock lock;
  EXPECT_EQ(lock.Acquire(folder), ProfileLock::Result::kInUse);
  EXPECT_EQ(lock.Holder(), std::to_string(child));
  kill(child, SIGKILL);
  int status = 0;
  // Waiting ensures the killed process is really gone before the lock is tried again.
  waitpid(child, &status, 0);
  EXPECT_EQ(lock.Acquire(folder), ProfileLock::Result::kLocked);
}

}  // namespace
