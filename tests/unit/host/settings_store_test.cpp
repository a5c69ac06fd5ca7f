// The host's settings store on real files: order, key deletion, persistence, damage and dying writers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/settings_store.h"
#include "platform/base/utf.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/settings_text.h"

namespace {

using nf::host::SettingsStore;
using nf::test::FolderEntries;
using nf::test::SettingsText;
using nf::test::TwoAccountsWith;

// Runs SettingsStore against real files in a scratch folder. A store reads settings.json when it
// is constructed and writes it as values change, so a test stands for a restart by opening a
// second store on the same folder. The damage tests write settings.json by hand first, then look
// at LoadProblem, SetAsidePath and the values that were kept. The last test kills a writing
// process and reads what it left.
class SettingsStoreTest : public ::testing::Test {
 protected:
  std::string Folder() const { return scratch_.Sub("profile"); }
  std::string File() const { return Folder() + "/settings.json"; }
  nf::test::ScratchFolder scratch_;
};

// Rewriting z keeps it at index 0, but deleting it and writing it again puts it behind a, at index
// 1.
TEST_F(SettingsStoreTest, ValuesEnumerateInTheOrderOfTheirFirstWrite) {
  SettingsStore store(Folder());
  ASSERT_TRUE(store.SetString(u"A\\B", u"z", u"1"));
  ASSERT_TRUE(store.SetString(u"A\\B", u"a", u"2"));
  ASSERT_TRUE(store.SetString(u"A\\B", u"z", u"3"));  // rewritten in place
  EXPECT_EQ(store.CountValues(u"A\\B"), 2);
  EXPECT_EQ(store.ValueName(u"A\\B", 0), u"z");
  EXPECT_EQ(store.ValueName(u"A\\B", 1), u"a");
  EXPECT_FALSE(store.ValueName(u"A\\B", 2).has_value());
  EXPECT_EQ(store.GetString(u"A\\B", u"z"), u"3");
  // A exists because something lies below it, though no value was written to A itself.
  EXPECT_TRUE(store.KeyExists(u"A"));
  EXPECT_FALSE(store.GetString(u"A\\B", u"Z").has_value());  // names compare exactly
  ASSERT_TRUE(store.DeleteValue(u"A\\B", u"z"));
  ASSERT_TRUE(store.SetString(u"A\\B", u"z", u"4"));
  EXPECT_EQ(store.ValueName(u"A\\B", 1), u"z");
}

// A path with an empty part is refused, whether the stray backslash is at the start, at the end or
// doubled. The empty path is refused for deletion too.
TEST_F(SettingsStoreTest, MalformedKeyPathsAreRefused) {
  SettingsStore store(Folder());
  for (std::u16string key : {u"\\A", u"A\\", u"A\\\\B"}) {
    EXPECT_FALSE(store.SetString(key, u"n", u"d")) << nf::Utf16ToUtf8(key);
  }
  EXPECT_FALSE(store.DeleteKey(u""));
}

// The neighbours ann2 and annz begin with the same letters as the deleted key, so a bare prefix
// match would take them too. In code order "2" sorts before the backslash and "z" after it, which
// puts a neighbour on either side of the subkeys of ann.
TEST_F(SettingsStoreTest, DeletingAKeyDeletesItsSubkeysAndNothingBeside) {
  SettingsStore store(Folder());
  store.SetString(u"S\\ann", u"f", u"l");
  store.SetString(u"S\\ann\\Pinned", u"l", u"");
  store.SetString(u"S\\ann2", u"f", u"l");
  store.SetString(u"S\\annz", u"f", u"l");
  store.SetString(u"S", u"v", u"d");
  ASSERT_TRUE(store.DeleteKey(u"S\\ann"));
  EXPECT_FALSE(store.KeyExists(u"S\\ann"));
  EXPECT_FALSE(store.KeyExists(u"S\\ann\\Pinned"));
  EXPECT_TRUE(store.KeyExists(u"S\\ann2"));
  EXPECT_TRUE(store.KeyExists(u"S\\annz"));
  EXPECT_EQ(store.GetString(u"S", u"v"), u"d");
  EXPECT_EQ(store.SubkeyNames(u"S"), (std::vector<std::u16string>{u"ann2", u"annz"}));
}

TEST_F(SettingsStoreTest, EverythingSurvivesARestartInAPrivateFile) {
  {
    // The inner block ends this store's life before the next one opens the same folder.
    SettingsStore store(Folder());
    store.SetString(u"K", u"b", u"second");
    store.SetString(u"K", u"a", u"fïrst ✓");
    store.SetString(u"K\\Empty", u"x", u"x");
    store.DeleteValue(u"K\\Empty", u"x");
  }
  SettingsStore again(Folder());
  EXPECT_TRUE(again.LoadProblem().empty());
  // b was written first and must still come first, so the file keeps the order of writing and not
  // that of the alphabet.
  EXPECT_EQ(again.ValueName(u"K", 0), u"b");
  EXPECT_EQ(again.GetString(u"K", u"a"), u"fïrst ✓");
  // A key whose last value was deleted remains as an empty key, and that too must be saved.
  EXPECT_TRUE(again.KeyExists(u"K\\Empty"));
  struct stat st{};
  ASSERT_EQ(stat(File().c_str(), &st), 0);
  // Read and write for the owner and nothing for others, since the store holds account data.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::filesystem::directory_iterator(Folder())->path().filename(), "settings.json");
}

TEST_F(SettingsStoreTest, FailedWriteLeavesMemoryAndFileUnchanged) {
  SettingsStore store(Folder());
  store.SetString(u"K", u"a", u"1");
  std::string before = nf::test::ReadWholeFile(File());
  // Makes saving fail from here on. A change may count in memory just when it has reached the
  // file, so both calls must return false and leave the old value "1" readable.
  store.failWrites = true;
  EXPECT_FALSE(store.SetString(u"K", u"a", u"2"));
  EXPECT_FALSE(store.DeleteKey(u"K"));
  EXPECT_EQ(store.GetString(u"K", u"a"), u"1");
  EXPECT_EQ(nf::test::ReadWholeFile(File()), before);
}

TEST_F(SettingsStoreTest, DamagedFileIsReportedAndSetAsideNotEmptied) {
  std::filesystem::create_directories(Folder());
  // Cut off in the middle of a value's key, as if writing had stopped there.
  const std::string damaged = "{\"format\": \"nfhost-settings\", \"keys\": [ {\"path\": \"K\", \"val";
  std::ofstream(File()) << damaged;
  SettingsStore store(Folder());
  EXPECT_FALSE(store.LoadProblem().empty());
  ASSERT_FALSE(store.SetAsidePath().empty());
  EXPECT_EQ(nf::test::ReadWholeFile(store.SetAsidePath()), damaged);
  EXPECT_EQ(store.CountValues(u"K"), 0);
  // The store is usable after the damage, and this save makes a new settings.json without touching
  // the copy set aside.
  EXPECT_TRUE(store.SetString(u"K", u"a", u"1"));
  EXPECT_EQ(nf::test::ReadWholeFile(store.SetAsidePath()), damaged);
}

// The odd entry sits between two good ones, so it is value 2, counted from 1. The two beside it
// must load, which keeps the count at 2.
TEST_F(SettingsStoreTest, AnEntryOfTheWrongKindIsLeftOutAndTheAccountsBesideItKept) {
  const char* odd[] = {
      "[\"1700000003@cy@example.com\", 42],",         // data not text
      "[7, \"prot1:cc\"],",                            // name not text
      "[\"1700000003@cy@example.com\", \"a\", \"b\"],",  // not a pair
      "{\"name\": \"x\"},",                           // not a list
  };
  for (const char* entry : odd) {
    // A folder for each entry, so that a copy set aside in one pass is not counted in the next.
    nf::test::ScratchFolder scratch;
    const std::string folder = scratch.Sub("profile");
    std::filesystem::create_directories(folder);
    const std::string original = TwoAccountsWith(entry);
    std::ofstream(folder + "/settings.json") << original;
    {
      SettingsStore store(folder);
      EXPECT_NE(store.LoadProblem().find("value 2 of key \"Google-Docs\\Sites\""), std::string::npos)
          << store.LoadProblem();
      EXPECT_EQ(store.CountValues(u"Google-Docs\\Sites"), 2) << entry;
      EXPECT_EQ(store.GetString(u"Google-Docs\\Sites", u"1700000001@bob@example.com"), u"prot1:bb");
      EXPECT_EQ(store.GetString(u"Google-Docs\\Sites\\bob@example.com", u"1700000002@Work"), u"link");
      // The file as it was is kept beside the store.
      ASSERT_FALSE(store.SetAsidePath().empty());
      EXPECT_EQ(nf::test::ReadWholeFile(store.SetAsidePath()), original);
    }
    // The store was written without the odd entry: the next start reads it whole.
    SettingsStore again(folder);
    EXPECT_TRUE(again.LoadProblem().empty()) << again.LoadProblem();
    EXPECT_EQ(again.CountValues(u"Google-Docs\\Sites"), 2);
    // settings.json and the one copy set aside: the second start found nothing wrong and made no
    // further copy.
    EXPECT_EQ(FolderEntries(folder).size(), 2u);
  }
}

// Keys are counted from 1 in the message. B is key 2 and is named; the key whose path is a number
// is the "1 more". A and C, on either side of them, still load.
TEST_F(SettingsStoreTest, ADamagedKeyCostsThatKeyOnly) {
  std::filesystem::create_directories(Folder());
  std::ofstream(File()) << SettingsText("{\"path\": \"A\", \"values\": [[\"n\", \"1\"]]},"
                                        "{\"path\": \"B\", \"values\": \"not a list\"},"
                                        "{\"path\": 5, \"values\": []},"
                                        "{\"path\": \"C\", \"values\": [[\"n\", \"3\"]]}");
  SettingsStore store(Folder());
  EXPECT_NE(store.LoadProblem().find("key 2 is damaged (and 1 more)"), std::string::npos) << store.LoadProblem();
  EXPECT_EQ(store.GetString(u"A", u"n"), u"1");
  EXPECT_EQ(store.GetString(u"C", u"n"), u"3");
  EXPECT_FALSE(store.KeyExists(u"B"));
}

// A file past the limit is not the host's: it is set aside unread, and one at the limit still loads.
TEST_F(SettingsStoreTest, AFileLargerThanTheLimitIsSetAsideUnread) {
  std::filesystem::create_directories(Folder());
  std::string atLimit = SettingsText("{\"path\": \"K\", \"values\": [[\"a\", \"1\"]]}");
  // The spaces go in before the last two characters, where the JSON still parses, and bring the
  // file to exactly the limit.
  atLimit.insert(atLimit.size() - 2, SettingsStore::kMaxFileBytes - atLimit.size(), ' ');
  ASSERT_EQ(atLimit.size(), SettingsStore::kMaxFileBytes);
  std::ofstream(File()) << atLimit;
  {
    SettingsStore store(Folder());
    EXPECT_TRUE(store.LoadProblem().empty()) << store.LoadProblem();
    EXPECT_EQ(store.GetString(u"K", u"a"), u"1");
  }
  // Takes one character off and adds three, so the file is 2 bytes past the limit.
  const std::string overLimit = atLimit.substr(0, atLimit.size() - 1) + "  \n";
  std::ofstream(File()) << overLimit;
  SettingsStore store(Folder());
  EXPECT_EQ(store.LoadProblem(), "the settings file is larger than 16 MiB");
  EXPECT_FALSE(store.KeyExists(u"K"));
  ASSERT_FALSE(store.SetAsidePath().empty());
  EXPECT_EQ(std::filesystem::file_size(store.SetAsidePath()), overLimit.size());
  // A file that is too large is moved away, so no settings.json is left until something is saved.
  EXPECT_FALSE(std::filesystem::exists(File()));
}

// A reader beside a running host changes nothing in the folder, whatever it finds there.
TEST_F(SettingsStoreTest, AReadOnlyStoreReportsDamageAndChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
    const char* problem;
    int accounts;
  };
  std::string large = SettingsText("");
  // Adds as many spaces as the whole limit allows, so the text is past it whatever its length was.
  large.insert(large.size() - 2, SettingsStore::kMaxFileBytes, ' ');
  const Case cases[] = {
      {"damaged", "{\"format\": \"nfhost-settings\", \"keys\": [", "the settings file is damaged; it was left as it is", 0},
      {"too large", large, "the settings file is larger than 16 MiB; it was left as it is", 0},
      {"one odd value", TwoAccountsWith("[\"x\", null],"),
       "the settings file holds entries of the wrong kind, left out: value 2 of key \"Google-Docs\\Sites\" is not a "
       "name and a text",
       2},
  };
  for (const Case& c : cases) {
    nf::test::ScratchFolder scratch;
    const std::string folder = scratch.Sub("profile");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/settings.json") << c.text;
    // Looks like the temporary file of a host that is still writing. A store opened for writing
    // clears such files when it loads; a read-only one must leave it, or it could spoil the
    // other's save.
    std::ofstream(folder + "/.settings.json.AbCdEf") << "a running host's write";
    const std::vector<std::string> before = FolderEntries(folder);
    SettingsStore store(folder, SettingsStore::Access::kReadOnly);
    EXPECT_EQ(store.LoadProblem(), c.problem) << c.name;
    EXPECT_EQ(store.CountValues(u"Google-Docs\\Sites"), c.accounts) << c.name;
    EXPECT_TRUE(store.SetAsidePath().empty()) << c.name;
    EXPECT_FALSE(store.SetString(u"K", u"a", u"1")) << c.name;
    // Covers names of entries: nothing set aside, cleared or added. The next check covers the
    // content of the file.
    EXPECT_EQ(FolderEntries(folder), before) << c.name;
    EXPECT_EQ(nf::test::ReadWholeFile(folder + "/settings.json"), c.text) << c.name;
  }
}

// The rounds share one folder, so a later child starts from the store that the killed one left.
TEST_F(SettingsStoreTest, AHostKilledInTheMiddleOfWritingLeavesAReadableStore) {
  for (int round = 0; round < 5; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SettingsStore store(Folder());
      // The child has no way out of this loop, so it cannot fall through into the checks meant for
      // the parent. Names repeat after 200, which keeps the file from growing without end.
      for (int i = 0;; ++i) {
        // Each value is written with its pair, so a consistent store holds both or neither.
        std::u16string n = nf::Utf8ToUtf16(std::to_string(i % 200));
        store.SetString(u"Loop", n, std::u16string(500, u'x'));
        store.SetString(u"Loop\\Pair", n, n);
      }
    }
    // The waits are 30, 47, 64, 81 and 98 ms, so the kills fall at different points of the
    // writing.
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 17 * round));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the writer is gone before the folder is read, and the status shows that
    // it died by the signal and did not end by itself.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    SettingsStore store(Folder());
    EXPECT_TRUE(store.LoadProblem().empty()) << store.LoadProblem();
    int values = store.CountValues(u"Loop");
    int pairs = store.CountValues(u"Loop\\Pair");
    // The two writes of a pair are separate saves, so a kill between them leaves one value more
    // than pairs. Killed after value 7 in the first pass but before its pair, the store holds 8
    // values and 7 pairs.
    EXPECT_TRUE(pairs == values || pairs + 1 == values) << values << " " << pairs;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      EXPECT_EQ(entry.path().filename(), "settings.json");  // a dead writer's temporary file is cleared at load
    }
  }
}

}  // namespace
