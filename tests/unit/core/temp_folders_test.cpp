// Temporary download folders on real files under a scratch TMPDIR, with files the host holds open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "core/stores/safe_file_name.h"
#include "core/stores/temp_folders.h"
#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "tests/support/debug_output.h"
#include "tests/support/foreign_files.h"
#include "tests/support/in_process/linked_module_test.h"

namespace {

namespace fs = std::filesystem;
using nf::Utf16ToUtf8;
using nf::test::DebugOutputHas;
using nf::Utf8ToUtf16;

// Runs each test with TMPDIR pointing into the profile's scratch folder, so the folders made under
// test are real but stay within it.
class TempFoldersTest : public nf::test::LinkedModuleTest {
 protected:
  void SetUp() override {
    StartModule();
    root_ = profile().scratch.Sub("tmp");
    fs::create_directories(root_);
    // Held by pointer so that TearDown can end the override at a chosen moment instead of when the
    // fixture is destroyed.
    tmpdir_ = std::make_unique<nf::test::ScopedEnvironment>("TMPDIR", root_);
  }
  void TearDown() override {
    // The override ends first, so the base class does not tear down with the test's TMPDIR in
    // force.
    tmpdir_.reset();
    LinkedModuleTest::TearDown();
  }
  // Uses root_ as it stands, while GetTempRoot answers with the canonical path. Comparing the two
  // for equality works as long as the scratch path contains no links.
  std::u16string AccountFolder() { return Utf8ToUtf16(root_ + "/Nimbusfolio-ann@x.com"); }
  // The substitute names used when the plain one is taken: the number in brackets follows the
  // account, starting with "(1)".
  std::u16string NumberedFolder(int n) { return AccountFolder() + u"(" + Utf8ToUtf16(std::to_string(n)) + u")"; }
  // Does not follow links, so a link reports its own mode and not its target's. Gives 0 when
  // nothing exists at the path.
  static unsigned ModeOf(const std::u16string& path) {
    struct stat st{};
    return lstat(Utf16ToUtf8(path).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  // Creates the file or overwrites its content. A missing parent folder is not reported, so the
  // folder has to exist first.
  static void Touch(const std::u16string& path, const std::string& text = "old") {
    std::ofstream(Utf16ToUtf8(path)) << text;
  }
  std::string root_;
  std::unique_ptr<nf::test::ScopedEnvironment> tmpdir_;
};

TEST_F(TempFoldersTest, RootIsTheLongFormOfTheTemporaryPathAndFallsBackToAnAbsoluteOne) {
  EXPECT_EQ(GetTempRoot(), Utf8ToUtf16(fs::canonical(root_).string() + "/"));
  struct Case {
    std::string tmpdir;
    std::string root;
  };
  // Without a $TMPDIR of its own, the user's folder under the shared one (the test's scratch folder).
  const std::string own = fs::canonical(profile().scratch.path()).string() + "/nf-temp-" + std::to_string(geteuid());
  const Case cases[] = {
      {root_ + "/missing", root_ + "/missing/"},  // no long form: the path as given
      {"relative/dir", own + "/"},                // never a relative root
      {"", own + "/"},
  };
  for (const Case& c : cases) {
    // Lies over the fixture's own override for one pass. An empty TMPDIR is treated like a
    // relative one: both lead to the folder that carries the effective user id in its name.
    nf::test::ScopedEnvironment env("TMPDIR", c.tmpdir);
    EXPECT_EQ(Utf16ToUtf8(GetTempRoot()), c.root) << c.tmpdir;
  }
}

TEST_F(TempFoldersTest, DownloadPathsLiveInTheAccountFolderMadeOnFirstUse) {
  // Only the folder is created here. The returned path names a file that the caller has yet to
  // write.
  std::u16string path = MakeDownloadPath(u"report.pdf", u"ann@x.com");
  EXPECT_EQ(path, AccountFolder() + u"/report.pdf");
  EXPECT_TRUE(DirectoryExists(AccountFolder()));
  // All permission bits are compared, so any access for group or others fails the check.
  EXPECT_EQ(fs::status(Utf16ToUtf8(AccountFolder())).permissions() & fs::perms::all, fs::perms::owner_all);
  std::u16string ecm;
  // With true as the last argument the file goes into the ECM subfolder, which is created along
  // with the path.
  ASSERT_TRUE(MakeLocalPath(u"sheet.xlsx", u"ann@x.com", ecm, true));
  EXPECT_EQ(ecm, AccountFolder() + u"/ECM/sheet.xlsx");
  EXPECT_TRUE(DirectoryExists(AccountFolder() + u"/ECM"));
}

// In a shared temporary folder another user may have made the account's folder first, to read or replace
// downloads that are later saved back to Drive.
TEST_F(TempFoldersTest, AnAccountFolderThatIsNotTheUsersAloneIsNeverUsed) {
  const std::string account = Utf16ToUtf8(AccountFolder());
  const std::string victim = root_ + "/other-users-folder";
  fs::create_directory(victim);
  // The mode given when a folder is created is cut by the umask, so opening it to all takes a
  // separate chmod. The second case below does the same.
  chmod(victim.c_str(), 0777);
  struct Case {
    const char* what;
    std::function<bool()> take;  // false: the case cannot be made by this process
  };
  // Each function occupies the account folder's name in a way that must make the store turn to
  // "(1)" instead.
  const Case cases[] = {
      {"a link to another user's folder", [&] { return symlink(victim.c_str(), account.c_str()) == 0; }},
      {"a folder open to all", [&] { return mkdir(account.c_str(), 0700) == 0 && chmod(account.c_str(), 0777) == 0; }},
      {"a folder of another user",
       [&] { return mkdir(account.c_str(), 0700) == 0 && nf::test::GiveToAnotherUser(account); }},
      {"a file", [&] { return std::ofstream(account).good(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code error;
    // Clears what the previous pass left, including a case given up halfway. Removing a link
    // deletes the link and leaves the folder it points to.
    fs::remove_all(account, error);
    fs::remove_all(Utf16ToUtf8(NumberedFolder(1)), error);
    if (!c.take()) {
      std::cout << "skipped (needs the superuser): " << c.what << "\n";
      continue;
    }
    // Noted before the store runs, so the later comparison shows that it did not try to repair the
    // foreign folder by changing its mode.
    const unsigned takenMode = ModeOf(AccountFolder());
    EXPECT_EQ(MakeDownloadPath(u"report.pdf", u"ann@x.com"), NumberedFolder(1) + u"/report.pdf");
    // The substitute must be exactly private. A missing folder would give 0 and fail too.
    EXPECT_EQ(ModeOf(NumberedFolder(1)), 0700u);
    std::u16string ecm;
    ASSERT_TRUE(MakeLocalPath(u"sheet.xlsx", u"ann@x.com", ecm, true));
    EXPECT_EQ(ecm, NumberedFolder(1) + u"/ECM/sheet.xlsx");
    // Nothing was written through the link into the folder behind it.
    EXPECT_TRUE(fs::is_empty(victim));
    EXPECT_EQ(ModeOf(AccountFolder()), takenMode) << "what the other user made is left as it is";
    EXPECT_TRUE(DebugOutputHas(host(), "is not this user's private folder"));
  }
}

TEST_F(TempFoldersTest, AConversionFolderThatIsALinkIsNeverUsed) {
  // The account folder is made first so that the link can be planted inside it. It is accepted as
  // it is; just the inner name has to give way.
  ASSERT_TRUE(CreateDirectoryPath(AccountFolder()));
  const std::string victim = root_ + "/other-users-folder";
  fs::create_directory(victim);
  ASSERT_EQ(symlink(victim.c_str(), Utf16ToUtf8(AccountFolder() + u"/ECM").c_str()), 0);
  std::u16string ecm;
  ASSERT_TRUE(MakeLocalPath(u"sheet.xlsx", u"ann@x.com", ecm, true));
  // The subfolder is numbered like the account folder: "ECM" is taken by the link, so "ECM(1)" is
  // used.
  EXPECT_EQ(ecm, AccountFolder() + u"/ECM(1)/sheet.xlsx");
  EXPECT_TRUE(fs::is_empty(victim));
}

TEST_F(TempFoldersTest, WithEveryNameTakenTheDownloadFailsWithAClearMessage) {
  const std::string victim = root_ + "/other-users-folder";
  fs::create_directory(victim);
  // Takes 101 names, the plain one and "(1)" to "(100)". The search has to end there, since going
  // on to "(101)" would succeed.
  for (int n = 0; n <= 100; ++n) {
    std::u16string name = n == 0 ? AccountFolder() : NumberedFolder(n);
    ASSERT_EQ(symlink(victim.c_str(), Utf16ToUtf8(name).c_str()), 0);
  }
  // Failure is told by an empty path, so callers have to check for it before writing.
  EXPECT_TRUE(MakeDownloadPath(u"report.pdf", u"ann@x.com").empty());
  EXPECT_TRUE(fs::is_empty(victim));
  EXPECT_TRUE(DebugOutputHas(host(), "Nimbusfolio: the temporary folder " + Utf16ToUtf8(AccountFolder()) +
                                         " and the other names for it are taken by folders that are not this "
                                         "user's alone"));
}

TEST_F(TempFoldersTest, RemovingAnAccountLeavesFoldersOfOthersAndRemovesItsOwn) {
  const std::string account = Utf16ToUtf8(AccountFolder());
  ASSERT_EQ(mkdir(account.c_str(), 0700), 0);
  ASSERT_EQ(chmod(account.c_str(), 0777), 0);
  // The open folder makes the store use "(1)", which leaves one folder to spare and one to remove.
  ASSERT_EQ(MakeDownloadPath(u"report.pdf", u"ann@x.com"), NumberedFolder(1) + u"/report.pdf");
  RemoveAccountTempFolder(u"ann@x.com");
  EXPECT_TRUE(fs::exists(account));
  // Removal has to look at the numbered names as well as the plain one. This folder is empty,
  // because asking for a path creates no file, and so it can go.
  EXPECT_FALSE(fs::exists(Utf16ToUtf8(NumberedFolder(1))));
}

TEST_F(TempFoldersTest, ADownloadNamedLikeTheConversionFolderNeverBlocksIt) {
  // The reserved name is recognised in any letter case, and the download gets an underscore at the
  // end, as in "ecm_".
  for (std::u16string name : {u"ECM", u"ecm", u"Ecm"}) {
    SCOPED_TRACE(Utf16ToUtf8(name));
    std::error_code error;
    fs::remove_all(Utf16ToUtf8(AccountFolder()), error);
    std::u16string download = MakeDownloadPath(name, u"ann@x.com");
    EXPECT_EQ(download, AccountFolder() + u"/" + name + u"_");
    // The download has to exist as a real file: under its own name it would occupy the place where
    // the folder is to be made.
    Touch(download);
    std::u16string ecm;
    ASSERT_TRUE(MakeLocalPath(u"sheet.xlsx", u"ann@x.com", ecm, true));
    EXPECT_EQ(ecm, AccountFolder() + u"/ECM/sheet.xlsx");
    EXPECT_TRUE(DirectoryExists(AccountFolder() + u"/ECM"));
  }
}

TEST_F(TempFoldersTest, UniqueNamesReplaceStaleFilesAndNumberLockedOnes) {
  ASSERT_TRUE(CreateDirectoryPath(AccountFolder()));
  const std::u16string folder = AccountFolder() + u"/";
  struct Case {
    std::u16string name;
    std::vector<std::u16string> locked;  // existing files the host holds open
    std::u16string expected;
  };
  // The number goes before the last extension, so "a.b.pdf" becomes "a.b(1).pdf", and to the end
  // where there is none. With "report.pdf" and "report(1).pdf" both held, the next free name is
  // "report(2).pdf".
  const Case cases[] = {
      {u"report.pdf", {}, u"report.pdf"},
      {u"report.pdf", {u"report.pdf"}, u"report(1).pdf"},
      {u"report.pdf", {u"report.pdf", u"report(1).pdf"}, u"report(2).pdf"},
      {u"name", {u"name"}, u"name(1)"},
      {u"a.b.pdf", {u"a.b.pdf"}, u"a.b(1).pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.name));
    Touch(folder + c.name);  // stale unless locked
    for (const auto& l : c.locked) {
      Touch(folder + l);
      // A held file must not be replaced, and this is what tells it apart from a stale one.
      host().HoldFileOpen(folder + l);
    }
    std::u16string path = MakeDownloadPath(c.name, u"ann@x.com");
    EXPECT_EQ(path, folder + c.expected);
    for (const auto& l : c.locked) EXPECT_TRUE(fs::exists(Utf16ToUtf8(folder + l)));
    if (c.locked.empty()) {
      // The stale file was deleted while the path was being made, so the returned name is free.
      EXPECT_FALSE(fs::exists(Utf16ToUtf8(path)));
    }
    // Releasing lets the next case treat the leftovers as stale. The result also confirms that the
    // file was held until now.
    for (const auto& l : c.locked) EXPECT_TRUE(host().ReleaseFile(folder + l));
  }
}

TEST_F(TempFoldersTest, NumberingGivesUpAfterTenThousandHeldFiles) {
  ASSERT_TRUE(CreateDirectoryPath(AccountFolder()));
  const std::u16string stem = AccountFolder() + u"/x";
  // Holds 10001 files, the plain name and "(1)" to "(10000)", so every name the search may try is
  // in use.
  for (int n = 0; n <= 10000; ++n) {
    std::u16string path = n == 0 ? stem + u".pdf" : stem + u"(" + Utf8ToUtf16(std::to_string(n)) + u").pdf";
    Touch(path);
    host().HoldFileOpen(path);
  }
  // Given a value beforehand to show that a failed search leaves the output argument alone.
  std::u16string out = u"unchanged";
  EXPECT_FALSE(MakeUniqueFileName(stem, u".pdf", out));
  EXPECT_EQ(out, u"unchanged");
  EXPECT_TRUE(MakeDownloadPath(u"x.pdf", u"ann@x.com").empty());
}

TEST_F(TempFoldersTest, NamesFromOutsideNeverLeaveTheAccountFolder) {
  // Covers parent steps, both kinds of separator, control characters, an empty name, a wildcard
  // and an overlong name. The length is passed for the name with a zero character, since
  // construction from the literal alone would stop at it.
  const std::u16string names[] = {u"../../.bashrc", u"a/b.pdf", u"..", u".", u"a\\..\\b", std::u16string(u"x\0y", 3),
                                  u"tab\there", u"", u"*.pdf", std::u16string(300, u'n') + u".pdf"};
  // The account becomes part of the folder name, so it needs the same treatment as the file name.
  const std::u16string accounts[] = {u"ann@x.com", u"../../evil", u"a/../../b"};
  const fs::path root = fs::canonical(root_);
  for (const auto& account : accounts) {
    for (const auto& name : names) {
      std::u16string path = MakeDownloadPath(name, account);
      ASSERT_FALSE(path.empty());
      // Actually creating the file makes the canonical parent below the place where a download
      // would really land.
      Touch(path);
      fs::path parent = fs::canonical(fs::path(Utf16ToUtf8(path)).parent_path());
      // The parent must lie directly under the root, so an account such as "a/../../b" may neither
      // climb out nor add levels.
      EXPECT_EQ(parent.parent_path(), root) << Utf16ToUtf8(path);
      EXPECT_EQ(parent.filename().string().rfind("Nimbusfolio-", 0), 0u) << Utf16ToUtf8(path);
      // Counted in UTF-8 bytes, not characters, as the usual limit of 255 for one file name is.
      EXPECT_LE(fs::path(Utf16ToUtf8(path)).filename().string().size(), 255u);
    }
  }
  // Shortening takes from the stem: the name has 304 characters, and ".pdf" is still there
  // afterwards.
  EXPECT_EQ(fs::path(Utf16ToUtf8(MakeSafeFileName(std::u16string(300, u'n') + u".pdf"))).extension(), ".pdf");
}

TEST_F(TempFoldersTest, OrdinaryNamesStayAsTheyAre) {
  // The counterpart to the cleaning rules: dots at the start or in the middle, accents and
  // brackets pass unchanged, and ECM is reserved as a whole name alone, not as part of a longer
  // one.
  for (std::u16string name : {u"report.pdf", u"Plan Q3 (final).gdoc", u"Résumé – 2024.pdf", u".hidden",
                                     u"a.b.c", u"x...y", u"ECM.pdf", u"ECMs", u"my ECM"}) {
    EXPECT_EQ(MakeSafeFileName(name), name) << Utf16ToUtf8(name);
  }
}

TEST_F(TempFoldersTest, DirectoriesWithATrailingSeparatorAndTwoMissingLevels) {
  const std::u16string base = Utf8ToUtf16(root_);
  EXPECT_TRUE(DirectoryExists(base + u"/"));
  // A backslash at the end counts as a separator too, even though the folders lie on a file system
  // that uses slashes.
  EXPECT_TRUE(DirectoryExists(base + u"\\"));
  EXPECT_FALSE(DirectoryExists(u""));
  Touch(base + u"/file");
  EXPECT_FALSE(DirectoryExists(base + u"/file"));
  EXPECT_TRUE(CreateDirectoryPath(base + u"/one/two/"));
  EXPECT_TRUE(DirectoryExists(base + u"/one"));
  EXPECT_TRUE(DirectoryExists(base + u"/one/two"));
  // A path that already exists counts as success, so callers need not check first.
  EXPECT_TRUE(CreateDirectoryPath(base + u"/one/two"));
}

TEST_F(TempFoldersTest, AccountFolderIsRemovedOnlyWhenEmpty) {
  ASSERT_FALSE(MakeDownloadPath(u"kept.pdf", u"ann@x.com").empty());
  // MakeDownloadPath made just the folder, so the file that keeps it from being removed is written
  // here.
  Touch(AccountFolder() + u"/kept.pdf");
  RemoveAccountTempFolder(u"ann@x.com");
  EXPECT_TRUE(fs::exists(Utf16ToUtf8(AccountFolder() + u"/kept.pdf")));
  fs::remove(Utf16ToUtf8(AccountFolder() + u"/kept.pdf"));
  // The same call now succeeds, because removal works on an empty folder and does not delete
  // downloads the user may still need.
  RemoveAccountTempFolder(u"ann@x.com");
  EXPECT_FALSE(fs::exists(Utf16ToUtf8(AccountFolder())));
}

}  // namespace
