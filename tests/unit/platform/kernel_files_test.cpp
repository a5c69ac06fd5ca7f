// The kernel's file stand-ins on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/open_file_locks.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::Utf8ToUtf16;

class KernelFilesTest : public ::testing::Test {
 protected:
  std::u16string Path(const std::string& name) { return Utf8ToUtf16(scratch_.Sub(name)); }
  void Touch(const std::string& name) { std::ofstream(scratch_.Sub(name)) << "data"; }
  nf::test::ScratchFolder scratch_;
};

TEST_F(KernelFilesTest, TextResultsFollowTheBufferSizeRule) {
  nf::test::ScopedEnvironment env("TMPDIR", scratch_.path());
  std::u16string expected = scratch_.widePath() + u"/";
  EXPECT_EQ(GetTempPathW(0, nullptr), expected.size() + 1);
  WCHAR small[4];
  EXPECT_EQ(GetTempPathW(4, small), expected.size() + 1);
  std::u16string buffer(expected.size() + 1, u'?');
  EXPECT_EQ(GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data()), expected.size());
  EXPECT_EQ(buffer.c_str(), expected);
  EXPECT_EQ(GetLongPathNameW(u"/nonexistent/x", buffer.data(), static_cast<DWORD>(buffer.size())), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelFilesTest, AFileTheHostHoldsOpenCannotBeDeleted) {
  Touch("open.pdf");
  nf::HoldFileOpen(Path("./open.pdf"));  // another spelling of the same file
  EXPECT_FALSE(DeleteFileW(Path("open.pdf").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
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
    UINT number = GetTempFileNameW(scratch_.widePath().c_str(), u"nfdownload", 0, name);
    ASSERT_NE(number, 0u);
    std::u16string path = name;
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
  EXPECT_EQ(nf::test::ReadWholeFile(scratch_.Sub("old")), "data");
  EXPECT_TRUE(nf::ReleaseFileHold(Path("old")));
  EXPECT_TRUE(MoveFileExW(Path("new").c_str(), Path("old").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(nf::test::ReadWholeFile(scratch_.Sub("old")), "new");
  EXPECT_FALSE(std::filesystem::exists(scratch_.Sub("new")));
  EXPECT_FALSE(MoveFileExW(Path("new").c_str(), Path("other").c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelFilesTest, DirectoriesAreMadePrivateAndRemovedOnlyWhenEmpty) {
  EXPECT_TRUE(CreateDirectoryW(Path("d").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(Path("d").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(Path("missing/d").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(std::filesystem::status(scratch_.Sub("d")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  Touch("d/f");
  EXPECT_FALSE(RemoveDirectoryW(Path("d").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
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
  do {
    found.insert(data.cFileName);
    EXPECT_EQ(data.nFileSizeLow, 4u);
  } while (FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
  EXPECT_EQ(found, (std::set<std::u16string>{u"a.pdf", u"b.pdf"}));

  search = FindFirstFileW(Path("sub").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(std::u16string(data.cFileName), u"sub");
  FindClose(search);
  EXPECT_EQ(FindFirstFileW(Path("?.doc").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstFileW(Path("none").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(nf::OpenFindHandleCount(), 0);
}

}  // namespace
