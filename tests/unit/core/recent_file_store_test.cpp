// The recent-file store, mirrored into the reference host's recent-file list.
#include <gtest/gtest.h>

#include <ctime>

#include "core/stores/recent_entry_text.h"
#include "core/stores/recent_file_store.h"
#include "platform/base/utf.h"
#include "tests/support/in_process/linked_module_test.h"
#include "tests/support/recent_items.h"
#include "tests/unit/core/store_test_support.h"

namespace {

using nf::test::kPinned;
using nf::test::kRecent;
using nf::test::Seconds;
using nf::test::ValueNames;
using nf::test::WithinOneSecond;

// The part that every test entry shares between the account and the Drive file identifier. The
// identifier follows it directly, so the trailing slash is needed.
const std::u16string kLink = u"https://www.googleapis.com/drive/v2/files/";
// Builds the text under which a file is stored and shown as item data: account, one blank, link
// with identifier, a slash, then the title. Tests compare it with what AddEntry puts together from
// separate arguments, so both forms must agree to the character.
std::u16string Entry(const std::u16string& account, const std::u16string& id, const std::u16string& title) {
  return account + u" " + kLink + id + u"/" + title;
}

class RecentFileStoreTest : public nf::test::LinkedModuleTest {
 protected:
  // Seeds recent files (oldest first, one second apart) and pinned entries before the module starts.
  void StartWith(const std::vector<std::u16string>& entries, const std::vector<std::u16string>& pinned = {},
                 nf::host::HostOptions options = {}) {
    // The host has to exist before its settings can be seeded, and the seeding has to be done
    // before StartModule, so that start-up finds the entries already stored.
    MakeHost(options);
    long long t = 1600000000;
    // The value names are rising seconds, so the first entry is named 1600000000 and the third
    // 1600000002. The eviction tests look entries up by these names.
    for (const auto& e : entries) host().settings().SetString(kRecent, Seconds(t++), e);
    // A pin is a value whose name is the whole entry text and whose data is empty, so pins are
    // found by text and not by time.
    for (const auto& p : pinned) host().settings().SetString(kPinned, p, u"");
    StartModule();
  }
  // Sets the service name on each access, so that direct calls from a test work on the Google
  // Drive list whatever the store held before.
  CRecentFileStore& Store() {
    CRecentFileStore& store = GetRecentFileStore();
    store.m_serviceName = u"Google Drive";
    return store;
  }
  // Passes the link without the title, which goes in as an argument of its own. The store joins
  // the two with a slash, giving the same text as Entry.
  bool Add(const std::u16string& account, const std::u16string& id, const std::u16string& title) {
    return Store().AddEntry(account + u" " + kLink + id, title, u"", u"");
  }
  std::vector<nf::host::RecentItem> Items() { return host().recentFiles().Items("Google Drive"); }
  std::vector<std::u16string> ItemData() { return nf::test::RecentItemData(host(), "Google Drive"); }
};

TEST_F(RecentFileStoreTest, StartUpRegistersTheCategoryAndShowsTheStoredFilesNewestFirst) {
  StartWith({Entry(u"ann@x.com", u"F1", u"one.pdf"), Entry(u"ann@x.com", u"F2", u"two.pdf")});
  const nf::host::RecentCategory* category = host().recentFiles().Category("Google Drive");
  ASSERT_NE(category, nullptr);
  EXPECT_EQ(category->title, u"Google Drive");
  EXPECT_EQ(category->extension, ".pdf");
  EXPECT_EQ(category->reserved, 0);
  EXPECT_EQ(category->order, -1);
  auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].data, Entry(u"ann@x.com", u"F2", u"two.pdf"));
  EXPECT_EQ(items[0].secondText, kLink + u"F2/two.pdf");
  EXPECT_EQ(items[0].sixth, 1);
  EXPECT_EQ(items[0].eighth, 0);
  EXPECT_FALSE(items[0].pinned);
}

TEST_F(RecentFileStoreTest, DisplayTextsOfTheClassicAndTheRibbonInterface) {
  // Seeded oldest first, so the list comes out reversed: F3 is item 0 and F1 is item 2.
  std::vector<std::u16string> three = {Entry(u"a@x.com", u"F1", u"c.pdf"), Entry(u"a@x.com", u"F2", u"b.pdf"),
                                       Entry(u"a@x.com", u"F3", u"Plan Q3/Q4.gdoc")};
  StartWith(three);
  auto ribbon = Items();
  ASSERT_EQ(ribbon.size(), 3u);
  // A title holding "/" keeps it, and the link part ends with the file identifier.
  EXPECT_EQ(ribbon[0].displayText, u"Plan Q3/Q4.gdoc\n" + kLink + u"F3/");
  EXPECT_EQ(ribbon[2].displayText, u"c.pdf\n" + kLink + u"F1/");

  // The interface kind is switched while the module runs. Texts already in the host list stay as
  // they were built, so the list is rebuilt before it is read again. Classic texts carry a
  // position counted from 1 and no link: the newest gets "1 ", the oldest of three "3 ".
  host().options().ribbonUi = false;
  Store().RebuildHostList();
  auto classic = Items();
  ASSERT_EQ(classic.size(), 3u);
  EXPECT_EQ(classic[0].displayText, u"1 Plan Q3/Q4.gdoc");
  EXPECT_EQ(classic[2].displayText, u"3 c.pdf");
}

TEST_F(RecentFileStoreTest, EntryTextSplitsAtTheDriveFileIdentifier) {
  struct Case {
    std::u16string entry, account, link, title;
  };
  // With a Drive link the split comes right after the identifier, so "a/b/c.pdf" stays whole as
  // the title. With another link it comes at the last slash, so "x/y/z.pdf" gives the title
  // "z.pdf". Without a blank there is no account, and the whole text counts as the link.
  const Case cases[] = {
      {Entry(u"a@x.com", u"ID1", u"r.pdf"), u"a@x.com", kLink + u"ID1", u"r.pdf"},
      {Entry(u"a@x.com", u"ID1", u"a/b/c.pdf"), u"a@x.com", kLink + u"ID1", u"a/b/c.pdf"},
      {u"a@x.com https://other.example/x/y/z.pdf", u"a@x.com", u"https://other.example/x/y", u"z.pdf"},
      {u"no-blank", u"", u"no-blank", u""},
  };
  for (const Case& c : cases) {
    RecentEntryParts parts = SplitRecentEntry(c.entry);
    EXPECT_EQ(parts.account, c.account) << nf::Utf16ToUtf8(c.entry);
    EXPECT_EQ(parts.link, c.link) << nf::Utf16ToUtf8(c.entry);
    EXPECT_EQ(parts.title, c.title) << nf::Utf16ToUtf8(c.entry);
  }
}

TEST_F(RecentFileStoreTest, OpeningAFileAgainMovesItToTheTopAndKeepsItsPin) {
  const std::u16string first = Entry(u"a@x.com", u"F1", u"one.pdf");
  StartWith({first, Entry(u"a@x.com", u"F2", u"two.pdf")}, {first});
  ASSERT_TRUE(Add(u"a@x.com", u"F1", u"one.pdf"));
  // Still two values, not three: the new value replaces the one stored under the older name. The
  // pin survives because it hangs on the entry text, which is the same both times.
  EXPECT_EQ(host().settings().CountValues(kRecent), 2);
  auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].data, first);
  EXPECT_TRUE(items[0].pinned);
}

TEST_F(RecentFileStoreTest, TwoFilesAddedWithinOneSecondAreBothKept) {
  StartModule();
  ASSERT_TRUE(Add(u"a@x.com", u"F1", u"one.pdf"));
  ASSERT_TRUE(Add(u"a@x.com", u"F2", u"two.pdf"));
  ASSERT_TRUE(Add(u"a@x.com", u"F3", u"three.pdf"));
  auto names = ValueNames(host(), kRecent);
  ASSERT_EQ(names.size(), 3u);
  // Names have to stay plain decimal numbers even when several files share a second, so a clash is
  // solved by another number and not by a suffix.
  for (const auto& name : names) EXPECT_EQ(name.find_first_not_of(u"0123456789"), std::u16string::npos);
  EXPECT_EQ(ItemData(), (std::vector<std::u16string>{Entry(u"a@x.com", u"F3", u"three.pdf"),
                                                     Entry(u"a@x.com", u"F2", u"two.pdf"),
                                                     Entry(u"a@x.com", u"F1", u"one.pdf")}));
}

TEST_F(RecentFileStoreTest, AFileOpenedAgainIsTheNewestEvenWhenTheComingSecondsAreTaken) {
  StartModule();
  const std::u16string a = Entry(u"a@x.com", u"F1", u"one.pdf"), b = Entry(u"a@x.com", u"F2", u"two.pdf");
  // The attempt may run up to ten times, so each run first deletes the stored files and rebuilds
  // the list. Otherwise entries of an earlier run would change the order.
  ASSERT_TRUE(WithinOneSecond([&](long long) {
    host().settings().DeleteKey(kRecent);
    Store().RebuildHostList();
    // The second file already holds a name later than the first one's. When the first is opened
    // again in the same second, it needs a name later still, or it would sort below the second.
    EXPECT_TRUE(Add(u"a@x.com", u"F1", u"one.pdf") && Add(u"a@x.com", u"F2", u"two.pdf") &&
                Add(u"a@x.com", u"F1", u"one.pdf"));
  }));
  EXPECT_EQ(ItemData(), (std::vector<std::u16string>{a, b}));
  // A name ahead of the clock, as a clock set back leaves it.
  const std::u16string c = Entry(u"a@x.com", u"F3", u"three.pdf");
  ASSERT_TRUE(host().settings().SetString(kRecent, u"4000000000", c));
  Store().RebuildHostList();
  // The clock is far behind 4000000000, so naming by the clock would put this file below the
  // seeded one. The store takes the highest name plus one, 4000000001, and drops the file's former
  // value.
  ASSERT_TRUE(Add(u"a@x.com", u"F2", u"two.pdf"));
  EXPECT_EQ(ItemData(), (std::vector<std::u16string>{b, c, a}));
  EXPECT_EQ(host().settings().GetString(kRecent, u"4000000001"), b);
}

TEST_F(RecentFileStoreTest, APinMatchesOnlyTheExactEntryText) {
  // Drive identifiers are case-sensitive, and so are account keys: these pins name other files.
  std::vector<std::u16string> entries;
  // Fifty entries, F0 to F49, fill the limit exactly, under the names 1600000000 to 1600000049.
  for (int i = 0; i < 50; ++i) entries.push_back(Entry(u"a@x.com", u"F" + Seconds(i), u"f.pdf"));
  // The pins differ from F0 and F1 in letter case alone, one in the identifier and one in the
  // account. If case were ignored, F0 would count as pinned and the eviction below would pass it
  // over.
  StartWith(entries, {Entry(u"a@x.com", u"f0", u"f.pdf"), Entry(u"A@x.com", u"F1", u"f.pdf")});
  for (const auto& item : Items()) EXPECT_FALSE(item.pinned) << nf::Utf16ToUtf8(item.data);
  ASSERT_TRUE(Add(u"a@x.com", u"NEW", u"new.pdf"));
  // The 51st file pushes out exactly one entry, F0. F1, one second younger, stays.
  EXPECT_FALSE(host().settings().GetString(kRecent, u"1600000000").has_value()) << "the oldest was not evicted";
  EXPECT_TRUE(host().settings().GetString(kRecent, u"1600000001").has_value());
}

TEST_F(RecentFileStoreTest, FiftyEntryLimitEvictsTheOldestUnpinnedAndNeverAPinnedOne) {
  struct Case {
    const char* name;
    bool allPinned;
    int valuesAfter;
  };
  // With nothing pinned, the 51st file evicts one value and 50 remain. With all 50 old files
  // pinned there is nothing to evict, so 51 values are stored while the host list still shows 50.
  for (Case c : {Case{"none pinned", false, 50}, Case{"all pinned", true, 51}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> entries;
    for (int i = 0; i < 50; ++i) entries.push_back(Entry(u"a@x.com", u"F" + Seconds(i), u"f.pdf"));
    // The entry texts themselves serve as the pins.
    StartWith(entries, c.allPinned ? entries : std::vector<std::u16string>{});
    ASSERT_TRUE(Add(u"a@x.com", u"NEW", u"new.pdf"));
    EXPECT_EQ(host().settings().CountValues(kRecent), c.valuesAfter);
    auto data = ItemData();
    ASSERT_EQ(data.size(), 50u);
    EXPECT_EQ(data.front(), Entry(u"a@x.com", u"NEW", u"new.pdf"));
    // The oldest is gone from view either way: evicted, or beyond the 50 shown.
    EXPECT_EQ(data.back(), Entry(u"a@x.com", u"F1", u"f.pdf"));
    EXPECT_EQ(host().settings().GetString(kRecent, u"1600000000").has_value(), c.allPinned);
    // Ends this pass's host so that the next pass can seed a new one. The test framework calls
    // TearDown once more after the last pass, so it has to bear a repeated call.
    TearDown();
  }
}

TEST_F(RecentFileStoreTest, PinningIsIdempotentAndUnpinningAnUnpinnedEntryOnlyRebuilds) {
  const std::u16string e = Entry(u"a@x.com", u"F1", u"one.pdf");
  StartWith({e});
  auto& settings = host().settings();
  auto& list = host().recentFiles();

  // The counters are read just before each call, so the checks measure that call alone.
  int writes = settings.FileWrites(), clears = list.Clears();
  ASSERT_TRUE(host().PinRecentItem("Google Drive", e, true).has_value());
  EXPECT_EQ(settings.FileWrites(), writes + 1);
  EXPECT_EQ(list.Clears(), clears + 1);
  EXPECT_TRUE(Items().at(0).pinned);

  // Pinning what is already pinned stops early: nothing is written and the host list is not
  // rebuilt.
  writes = settings.FileWrites(), clears = list.Clears();
  host().PinRecentItem("Google Drive", e, true);
  EXPECT_EQ(settings.FileWrites(), writes);
  EXPECT_EQ(list.Clears(), clears);

  host().PinRecentItem("Google Drive", e, false);
  EXPECT_FALSE(Items().at(0).pinned);
  EXPECT_EQ(settings.CountValues(kPinned), 0);

  // Unpinning is not the mirror image of pinning: with no pin to delete there is no write, but the
  // list is still cleared and filled again.
  writes = settings.FileWrites(), clears = list.Clears();
  host().PinRecentItem("Google Drive", e, false);
  EXPECT_EQ(settings.FileWrites(), writes);
  EXPECT_EQ(list.Clears(), clears + 1);
}

TEST_F(RecentFileStoreTest, RemovingAPinnedItemKeepsItsPinForWhenItIsOpenedAgain) {
  const std::u16string e = Entry(u"a@x.com", u"F1", u"one.pdf");
  StartWith({e, Entry(u"a@x.com", u"F2", u"two.pdf")}, {e});
  // Removal deletes the stored file and leaves the pin value, so one pin remains without a listed
  // file. Adding the same text again finds that pin.
  auto removed = host().RemoveRecentItem("Google Drive", e);
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(*removed, 1);
  EXPECT_EQ(ItemData(), std::vector<std::u16string>{Entry(u"a@x.com", u"F2", u"two.pdf")});
  EXPECT_EQ(host().settings().CountValues(kRecent), 1);
  EXPECT_EQ(host().settings().CountValues(kPinned), 1);
  ASSERT_TRUE(Add(u"a@x.com", u"F1", u"one.pdf"));
  EXPECT_TRUE(Items().at(0).pinned);
}

TEST_F(RecentFileStoreTest, ProviderEventsAreHandledForTheCategoryInAnyLetterCaseOnly) {
  const std::u16string e = Entry(u"a@x.com", u"F1", u"one.pdf");
  StartWith({e});
  auto other = host().RemoveRecentItem("Dropbox", e);
  ASSERT_TRUE(other.has_value());
  EXPECT_NE(*other, 0);
  // A call that gives no result becomes 0 here and fails the check, so the event must have been
  // answered.
  EXPECT_NE(host().PinRecentItem("Dropbox", e, true).value_or(0), 0);
  // The unchanged counts are what show that the foreign category was ignored. The result cannot,
  // since removing an item of the store's own category also gives a nonzero value.
  EXPECT_EQ(host().settings().CountValues(kRecent), 1);
  EXPECT_EQ(host().settings().CountValues(kPinned), 0);

  host().PinRecentItem("GOOGLE DRIVE", e, true);
  EXPECT_EQ(host().settings().CountValues(kPinned), 1);
  host().RemoveRecentItem("GOOGLE DRIVE", e);
  EXPECT_EQ(host().settings().CountValues(kRecent), 0);
}

TEST_F(RecentFileStoreTest, RemovingAnAccountRemovesOnlyItsOwnEntriesWithTheirPins) {
  // The account name also occurs at the end of the second account and inside the third entry's
  // title, so a plain text search would wrongly remove all three.
  const std::u16string ann = Entry(u"ann@x.com", u"F1", u"a.pdf");
  const std::u16string joann = Entry(u"joann@x.com", u"F2", u"j.pdf");
  const std::u16string mentions = Entry(u"bob@x.com", u"F3", u"notes on ann@x.com.pdf");
  // Pins of files no longer listed: one of the account's, one of another account's key.
  const std::u16string annRemoved = Entry(u"ann@x.com", u"F4", u"removed.pdf");
  const std::u16string otherCase = Entry(u"Ann@x.com", u"F5", u"o.pdf");
  StartWith({ann, joann, mentions}, {ann, joann, annRemoved, otherCase});
  int refreshes = host().recentFiles().Refreshes();
  Store().RemoveAccountEntries(u"ann@x.com");
  EXPECT_EQ(ItemData(), (std::vector<std::u16string>{mentions, joann}));
  // The account's pin goes even where its file is no longer listed, while the pin whose account
  // differs in letter case stays.
  EXPECT_EQ(ValueNames(host(), kPinned), (std::vector<std::u16string>{joann, otherCase}));
  // The host is refreshed once for the whole removal, not once per entry.
  EXPECT_EQ(host().recentFiles().Refreshes(), refreshes + 1);
  // An empty account name must match nothing; both remaining entries are still there.
  Store().RemoveAccountEntries(u"");
  EXPECT_EQ(ItemData().size(), 2u);
}

TEST_F(RecentFileStoreTest, AClickRunsTheItemsHandlerWithItsData) {
  const std::u16string e = Entry(u"a@x.com", u"F1", u"one.pdf");
  StartWith({e});
  EXPECT_EQ(host().ClickRecentItem("Google Drive", e), 1);
  host().Stop();
  // Once the host has stopped, the click yields no value, and the host counts it as a handler call
  // made after unloading.
  EXPECT_FALSE(host().ClickRecentItem("Google Drive", e).has_value());
  EXPECT_EQ(host().HandlerCallsAfterUnload(), 1);
  host_.reset();  // the guard was exercised on purpose
}

TEST_F(RecentFileStoreTest, RefusedCategoryRegistrationIsTriedAgainAtTheNextAdd) {
  MakeHost();
  // Set between making the host and starting the module, because the category is registered during
  // start-up.
  host().recentFiles().refuseCategories = true;
  StartModule();
  EXPECT_EQ(host().recentFiles().Category("Google Drive"), nullptr);
  // The flag stays false after a refusal, and the next add relies on that to register again before
  // it lists the file.
  EXPECT_FALSE(GetRecentFileStore().m_registered);
  host().recentFiles().refuseCategories = false;
  ASSERT_TRUE(Add(u"a@x.com", u"F1", u"one.pdf"));
  EXPECT_NE(host().recentFiles().Category("Google Drive"), nullptr);
  EXPECT_TRUE(GetRecentFileStore().m_registered);
  EXPECT_EQ(Items().size(), 1u);
}

TEST_F(RecentFileStoreTest, FailedWriteAddsNothingAndLeavesTheHostListAlone) {
  StartWith({Entry(u"a@x.com", u"F1", u"one.pdf")});
  // Switched on after start-up, so the seeded file is stored and shown and just the new write
  // fails.
  host().settings().failWrites = true;
  int clears = host().recentFiles().Clears();
  EXPECT_FALSE(Add(u"a@x.com", u"F2", u"two.pdf"));
  // No clear means that AddEntry gave up before rebuilding, so the user keeps the list as it was.
  EXPECT_EQ(host().recentFiles().Clears(), clears);
  EXPECT_EQ(Items().size(), 1u);
}

}  // namespace
