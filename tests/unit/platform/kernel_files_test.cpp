// The kernel's file stand-ins on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <set>

#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/open_file_locks.h"
#include "tests/support/foreign_files.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::Utf16ToUtf8;
using nf::Utf8ToUtf16;
namespace fs = std::filesystem;

std::string TempPath() {
  std::u16string buffer(600, u'\0');
  DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  buffer.resize(length < buffer.size() ? length : 0);
  return Utf16ToUtf8(buffer);
}

// Uses lstat, so a link reports its own mode and not its target's. A path that cannot be examined
// gives 0, and the mask keeps the sticky and set-id bits along with the permissions.
unsigned ModeOf(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class KernelFilesTest : public ::testing::Test {
 protected:
  std::u16string Path(const std::string& name) { return Utf8ToUtf16(scratch_.Sub(name)); }
  // The four bytes of "data" matter: the search test expects a size of 4, and the move test looks
  // for this text.
  void Touch(const std::string& name) { std::ofstream(scratch_.Sub(name)) << "data"; }
  nf::test::ScratchFolder scratch_;
};

TEST_F(KernelFilesTest, TextResultsFollowTheBufferSizeRule) {
  nf::test::ScopedEnvironment env("TMPDIR", scratch_.path());
  std::u16string expected = scratch_.widePath() + u"/";
  EXPECT_EQ(GetTempPathW(0, nullptr), expected.size() + 1);
  WCHAR small[4];
  // A buffer that is too small gets the same answer as a size query: the length plus one for the
  // terminator. On success the terminator is not counted, as the third call shows.
  EXPECT_EQ(GetTempPathW(4, small), expected.size() + 1);
  std::u16string buffer(expected.size() + 1, u'?');
  EXPECT_EQ(GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data()), expected.size());
  // The buffer began as all "?", so the comparison through c_str() holds only if the terminator
  // was written right after the path.
  EXPECT_EQ(buffer.c_str(), expected);
  EXPECT_EQ(GetLongPathNameW(u"/nonexistent/x", buffer.data(), static_cast<DWORD>(buffer.size())), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelFilesTest, AFileTheHostHoldsOpenCannotBeDeleted) {
  Touch("open.pdf");
  nf::HoldFileOpen(Path("./open.pdf"));  // another spelling of the same file
  EXPECT_FALSE(DeleteFileW(Path("open.pdf").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // The hold was taken as ./open.pdf and is released as open.pdf, so both spellings must lead to
  // one hold. The count of 0 at the end confirms that none is left.
  EXPECT_TRUE(nf::ReleaseFileHold(Path("open.pdf")));
  EXPECT_TRUE(DeleteFileW(Path("open.pdf").c_str()));
  EXPECT_FALSE(DeleteFileW(Path("open.pdf").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(nf::HeldFileCount(), 0);
}

TEST_F(KernelFilesTest, TemporaryNamesAreNewFilesBesideTheOthers) {
  std::set<std::u16string> names;
  for (int i = 0; i < 20; ++i) {
    WCHAR name[MAX_PATH] = {};
    // The number 0 lets the call pick a unique name and create the file. The files stay in place,
    // so each later call has to avoid the names already taken.
    UINT number = GetTempFileNameW(scratch_.widePath().c_str(), u"nfdownload", 0, name);
    ASSERT_NE(number, 0u);
    std::u16string path = name;
    // Just the first three characters of the prefix are used: "nfdownload" becomes "nfd".
    EXPECT_EQ(path.rfind(scratch_.widePath() + u"/nfd", 0), 0u) << nf::Utf16ToUtf8(path);
    EXPECT_EQ(path.substr(path.size() - 4), u".TMP");
    EXPECT_EQ(std::filesystem::file_size(nf::Utf16ToUtf8(path)), 0u);
    names.insert(path);
  }
  EXPECT_EQ(names.size(), 20u);
  WCHAR name[MAX_PATH] = {};
  EXPECT_EQ(GetTempFileNameW(Path("missing").c_str(), u"nfd", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(KernelFilesTest, MovingReplacesOnlyWhenAskedAndNeverAFileTheHostHoldsOpen) {
  std::ofstream(scratch_.Sub("new")) << "new";
  Touch("old");
  EXPECT_FALSE(MoveFileExW(Path("new").c_str(), Path("old").c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  nf::HoldFileOpen(Path("old"));
  EXPECT_FALSE(MoveFileExW(Path("new").c_str(), Path("old").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // The refused replacement must leave the target's old text in place, not a truncated or
  // half-moved file.
  EXPECT_EQ(nf::test::ReadWholeFile(scratch_.Sub("old")), "data");
  EXPECT_TRUE(nf::ReleaseFileHold(Path("old")));
  EXPECT_TRUE(MoveFileExW(Path("new").c_str(), Path("old").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(nf::test::ReadWholeFile(scratch_.Sub("old")), "new");
  EXPECT_FALSE(std::filesystem::exists(scratch_.Sub("new")));
  // The move above took "new" away, so now it is the source that is missing.
  EXPECT_FALSE(MoveFileExW(Path("new").c_str(), Path("other").c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelFilesTest, DirectoriesAreMadePrivateAndRemovedOnlyWhenEmpty) {
  EXPECT_TRUE(CreateDirectoryW(Path("d").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(Path("d").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(Path("missing/d").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // The mask drops bits beyond the permissions. What remains must be 0700: full access for the
  // owner and none for group or others.
  EXPECT_EQ(std::filesystem::status(scratch_.Sub("d")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  Touch("d/f");
  EXPECT_FALSE(RemoveDirectoryW(Path("d").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // DeleteFileW refuses a directory whether or not it is empty; RemoveDirectoryW is the call for
  // that, once the file inside is gone.
  EXPECT_FALSE(DeleteFileW(Path("d").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(DeleteFileW(Path("d/f").c_str()));
  EXPECT_TRUE(RemoveDirectoryW(Path("d").c_str()));
}

TEST_F(KernelFilesTest, AttributesAndSearch) {
  Touch("a.pdf");
  Touch("b.pdf");
  Touch("c.txt");
  ASSERT_TRUE(CreateDirectoryW(Path("sub").c_str(), nullptr));
  EXPECT_EQ(GetFileAttributesW(Path("a.pdf").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(Path("sub").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(Path("none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(SetFileAttributesW(Path("a.pdf").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(Path("a.pdf").c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(SetFileAttributesW(Path("a.pdf").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(Path("a.pdf").c_str()), FILE_ATTRIBUTE_NORMAL);

  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileW(Path("*.pdf").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::set<std::u16string> found;
  // FindFirstFileW has already filled data with the first match, so the body must run before
  // FindNextFileW overwrites it.
  do {
    found.insert(data.cFileName);
    EXPECT_EQ(data.nFileSizeLow, 4u);
  } while (FindNextFileW(search, &data));
  // Read before FindClose, which could change the last error. This code tells a finished search
  // from one that broke off.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
  EXPECT_EQ(found, (std::set<std::u16string>{u"a.pdf", u"b.pdf"}));

  // A pattern without wildcards finds the one entry of that name, and cFileName holds the bare
  // name without its folder.
  search = FindFirstFileW(Path("sub").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(std::u16string(data.cFileName), u"sub");
  FindClose(search);
  EXPECT_EQ(FindFirstFileW(Path("?.doc").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstFileW(Path("none").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The two failed searches return no handle to close, so nothing may be counted as open for them.
  EXPECT_EQ(nf::OpenFindHandleCount(), 0);
}

// With no $TMPDIR of its own the user gets a private folder under the shared one (/tmp, sticky and open
// to all), where another user may have put something under the same name first.
class UserTempFolderTest : public KernelFilesTest {
 protected:
  void SetUp() override {
    shared_ = scratch_.Sub("shared");
    fs::create_directory(shared_);
    // The mode is set by chmod because create_directory is subject to the umask, which could
    // remove the write bits for others.
    chmod(shared_.c_str(), 01777);
    nf::SetSharedTempFolder(shared_);
    own_ = shared_ + "/nf-temp-" + std::to_string(geteuid());
  }
  void TearDown() override { nf::SetSharedTempFolder(""); }
  // An empty TMPDIR counts as not set. As a member it is in force before SetUp runs and until the
  // fixture is destroyed.
  nf::test::ScopedEnvironment noTmpdir_{"TMPDIR", ""};
  std::string shared_;
  std::string own_;
};

TEST_F(UserTempFolderTest, IsTheUsersOwnPrivateFolderUnlessTmpdirNamesOne) {
  EXPECT_EQ(TempPath(), own_ + "/");
  EXPECT_EQ(ModeOf(own_), 0700u);
  chmod(own_.c_str(), 0777);  // the user's own folder, opened up by hand
  EXPECT_EQ(TempPath(), own_ + "/");
  EXPECT_EQ(ModeOf(own_), 0700u);
  {
    // A relative TMPDIR is passed over in favour of the user's own folder. The inner scope ends
    // this setting before the absolute one below takes its place.
    nf::test::ScopedEnvironment relative("TMPDIR", "relative/dir");
    EXPECT_EQ(TempPath(), own_ + "/");
  }
  nf::test::ScopedEnvironment chosen("TMPDIR", scratch_.path());
  EXPECT_EQ(TempPath(), scratch_.path() + "/");
}

TEST_F(UserTempFolderTest, ANameTakenByAnotherUserGivesAFreshPrivateFolder) {
  const std::string elsewhere = scratch_.Sub("elsewhere");
  fs::create_directory(elsewhere);
  chmod(elsewhere.c_str(), 0777);
  struct Case {
    const char* what;
    std::function<bool()> take;  // false: the case cannot be made by this process
  };
  const Case cases[] = {
      {"a link to a folder others may write to", [&] { return symlink(elsewhere.c_str(), own_.c_str()) == 0; }},
      {"a folder of another user", [&] { return mkdir(own_.c_str(), 0700) == 0 && nf::test::GiveToAnotherUser(own_); }},
      {"a file", [&] { return std::ofstream(own_).good(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code error;
    // Clears what the previous case left under the name, including a folder that was made but
    // could not be given away. remove_all deletes a link itself, so elsewhere is not touched.
    fs::remove_all(own_, error);
    if (!c.take()) {
      std::cout << "skipped (needs the superuser): " << c.what << "\n";
      continue;
    }
    const std::string path = TempPath();
    ASSERT_FALSE(path.empty());
    // Searching from position 0 makes this a starts-with test: the fallback is the taken name
    // followed by "-" and more.
    EXPECT_EQ(path.rfind(own_ + "-", 0), 0u) << path;
    EXPECT_TRUE(nf::IsPrivateDirectory(Utf8ToUtf16(path).c_str()));
    // The trailing slash is cut off so that lstat looks at the entry itself; with a slash it would
    // follow a link.
    EXPECT_EQ(ModeOf(path.substr(0, path.size() - 1)), 0700u);
    EXPECT_EQ(TempPath(), path) << "one folder for the process";
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_EQ(ModeOf(elsewhere), 0777u) << "what the other user made is left alone";
  }
}

TEST_F(KernelFilesTest, APrivateDirectoryIsARealOneOfTheUserThatOthersCannotWriteTo) {
  fs::create_directory(scratch_.Sub("target"));
  chmod(scratch_.Sub("target").c_str(), 0700);
  // The target is a private folder that passes on its own, so "link" can only be refused for being
  // a link. The "link/" case checks that a trailing slash does not lead past that test.
  symlink(scratch_.Sub("target").c_str(), scratch_.Sub("link").c_str());
  Touch("file");
  struct Case {
    std::string name;
    unsigned mode;  // 0: as made
    bool foreign;
    bool expected;
    DWORD error;
  };
  const Case cases[] = {
      {"target", 0, false, true, 0},
      {"target/", 0, false, true, 0},
      {"shared-read", 0755, false, true, 0},
      {"group-writable", 0770, false, false, ERROR_ACCESS_DENIED},
      {"world-writable", 01777, false, false, ERROR_ACCESS_DENIED},
      {"link", 0, false, false, ERROR_ACCESS_DENIED},
      {"link/", 0, false, false, ERROR_ACCESS_DENIED},
      {"file", 0, false, false, ERROR_ACCESS_DENIED},
      {"missing", 0, false, false, ERROR_PATH_NOT_FOUND},
      {"file/below", 0, false, false, ERROR_PATH_NOT_FOUND},
      {"foreign", 0700, true, false, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mode) {
      fs::create_directory(scratch_.Sub(c.name));
      // Set explicitly, because the umask could otherwise take away the group and world write bits
      // that these cases are about.
      chmod(scratch_.Sub(c.name).c_str(), c.mode);
    }
    if (c.foreign && !nf::test::GiveToAnotherUser(scratch_.Sub(c.name))) {
      std::cout << "skipped (needs the superuser): " << c.name << "\n";
      continue;
    }
    SetLastError(0);
    EXPECT_EQ(nf::IsPrivateDirectory(Path(c.name).c_str()) != FALSE, c.expected);
    if (!c.expected) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

}  // namespace
