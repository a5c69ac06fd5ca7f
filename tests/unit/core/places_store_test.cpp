// The places store through the reference host's settings store (a real file in the test's profile).
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "core/stores/site_registry.h"
#include "core/stores/timestamped_name.h"
#include "core/stores/token_protection.h"
#include "platform/base/utf.h"
#include "tests/support/in_process/linked_module_test.h"
#include "tests/unit/core/store_test_support.h"
#include "ui/file_page_painter.h"

namespace {

using nf::test::GoogleRegistry;
using nf::test::kSites;
using nf::test::RecordingObserver;
using nf::test::SameToken;
using nf::test::Seconds;
using nf::test::ValueNames;
using nf::test::WithinOneSecond;

// Drives the Google site registry through sign-in, touch, removal, folder entries and reload, and
// compares the host's settings with the in-memory map afterwards. An account is a value under
// kSites named time@account with the token as its data, and a subkey named after the account holds
// its folders as time@folder values. Tests seed these before they first fetch the registry, and
// one that rewrites the store later calls Reload so that the map is built anew. The times order
// the accounts from oldest to newest, which decides the walk and which account goes when an
// eleventh is added.
long long Now() { return static_cast<long long>(std::time(nullptr)); }

class PlacesStoreTest : public nf::test::LinkedModuleTest {
 protected:
  // Seeds sites-key values (name -> data) before the module starts.
  void StartWithSites(const std::vector<std::pair<std::u16string, std::u16string>>& values) {
    MakeHost();
    for (const auto& [name, data] : values) ASSERT_TRUE(host().settings().SetString(kSites, name, data));
    StartModule();
  }
  std::u16string StoredData(const std::u16string& name) {
    return host().settings().GetString(kSites, name).value_or(u"<none>");
  }
};

TEST_F(PlacesStoreTest, EmptySitesKeyLoadsNothingAndTheWalkEndsAtOnce) {
  StartModule();
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  EXPECT_FALSE(registry.Load());
  EXPECT_TRUE(registry.m_googleSites.empty());
  registry.m_googleIterator->First();
  // Without this, a First, AtEnd, Next loop over an empty registry would run its body once with no
  // site to look at.
  EXPECT_TRUE(registry.m_googleIterator->AtEnd());
}

TEST_F(PlacesStoreTest, ValueNamesSplitAtTheFirstAt) {
  StartWithSites({{u"1700000000@ann@x.com", u"t1"}, {u"plainname", u"t2"}, {u"1700000001@bob@y.org", u"t3"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  ASSERT_EQ(registry.m_googleSites.size(), 3u);
  EXPECT_EQ(registry.m_googleSites.at(u"ann@x.com").m_timestamp, u"1700000000");
  EXPECT_EQ(registry.m_googleSites.at(u"bob@y.org").m_timestamp, u"1700000001");
  EXPECT_EQ(registry.m_googleSites.at(u"plainname").m_timestamp, u"plainname");
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"ann@x.com"), u"t1"));
  // Keys are compared with their letter case, and an unknown key gives an empty token.
  EXPECT_TRUE(registry.GetSiteData(u"ANN@x.com").empty());
}

TEST_F(PlacesStoreTest, FirstValueReadForAnAccountWins) {
  // The value read first has the later time, so the outcome shows that a later value does not
  // overwrite it and that the lowest time does not win.
  StartWithSites({{u"1700000005@ann@x.com", u"first"}, {u"1700000001@ann@x.com", u"second"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  EXPECT_EQ(registry.m_googleSites.at(u"ann@x.com").m_timestamp, u"1700000005");
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"ann@x.com"), u"first"));
}

TEST_F(PlacesStoreTest, NewAccountIsStoredProtectedWithItsSubkeyAndNobodyIsNotified) {
  StartModule();
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  RecordingObserver observer(registry);
  const std::u16string token = u"1//fresh-token";
  // AddSite returns true for an account that was not there before. False is no proof of failure,
  // since a second sign-in that renews the account also returns it.
  EXPECT_TRUE(registry.AddSite(u"ann@x.com", token));
  auto names = ValueNames(host(), kSites);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(GetTimestampedText(names[0]), u"ann@x.com");
  std::u16string stored = StoredData(names[0]);
  EXPECT_EQ(stored.rfind(u"prot1:", 0), 0u);
  EXPECT_TRUE(stored.find(token) == std::u16string::npos) << "the token is stored in the clear";
  EXPECT_TRUE(host().settings().KeyExists(kSites + u"\\ann@x.com"));
  // The subkey is created empty along with the account and gets values once folders are recorded.
  EXPECT_EQ(host().settings().CountValues(kSites + u"\\ann@x.com"), 0);
  EXPECT_TRUE(observer.calls.empty());
}

TEST_F(PlacesStoreTest, SecondSignInRenewsTheTimestampAndKeepsTheToken) {
  StartWithSites({{u"1600000000@ann@x.com", u"old-token"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  RecordingObserver observer(registry);
  long long before = Now();
  EXPECT_FALSE(registry.AddSite(u"ann@x.com", u"old-token"));
  EXPECT_FALSE(registry.AddSite(u"ann@x.com", u""));  // an empty token never replaces the stored one
  auto names = ValueNames(host(), kSites);
  ASSERT_EQ(names.size(), 1u);
  long long renewed = std::stoll(nf::Utf16ToUtf8(GetTimestamp(names[0])));
  // A renewal writes the coming second. If the clock stays at 1700000000 throughout, both bounds
  // are 1700000001; they move apart only when a second passes between the readings.
  EXPECT_GE(renewed, before + 1);
  EXPECT_LE(renewed, Now() + 1);
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"ann@x.com"), u"old-token"));
  EXPECT_TRUE(observer.calls.empty());
}

TEST_F(PlacesStoreTest, SecondSignInWithANewTokenStoresTheNewToken) {
  StartWithSites({{u"1600000000@ann@x.com", u"revoked-token"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  EXPECT_FALSE(registry.AddSite(u"ann@x.com", u"new-token"));
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"ann@x.com"), u"new-token"));
  auto names = ValueNames(host(), kSites);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_NE(GetTimestamp(names[0]), u"1600000000");
  // Reload builds the map from the settings again, so the check after it proves that the new token
  // reached the store and not just memory.
  registry.Reload();
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"ann@x.com"), u"new-token"));
}

TEST_F(PlacesStoreTest, SignInWithANewTokenWithinTheSecondOfARenameKeepsTheNewToken) {
  StartModule();
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  // The touch renames the value to the coming second; the sign-in then writes that same name again.
  ASSERT_TRUE(WithinOneSecond([&](long long) {
    host().settings().DeleteKey(kSites);
    host().settings().SetString(kSites, u"1600000000@ann@x.com", u"revoked-token");
    registry.Reload();
    EXPECT_TRUE(registry.TouchSite(u"ann@x.com"));
    EXPECT_FALSE(registry.AddSite(u"ann@x.com", u"new-token"));
  }));
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"ann@x.com"), u"new-token")) << "the revoked token is still in use";
  EXPECT_EQ(ValueNames(host(), kSites).size(), 1u);
  registry.Reload();
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"ann@x.com"), u"new-token"));
}

TEST_F(PlacesStoreTest, TheLimitNeverDropsTheAccountJustAdded) {
  StartModule();
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  // Ten stored accounts under one time; the new key sorts after theirs, so it would come first among equals.
  auto seedTen = [&](const std::u16string& time) {
    host().settings().DeleteKey(kSites);
    for (int i = 0; i < 10; ++i) {
      host().settings().SetString(kSites, JoinTimestampedName(time, u"user" + Seconds(i) + u"@x.com"), u"t");
    }
    registry.Reload();
  };
  for (bool sameSecond : {false, true}) {
    SCOPED_TRACE(sameSecond ? "stored in the clock's second" : "stored ahead of the clock");
    RecordingObserver observer(registry);
    bool added = false;
    auto attempt = [&](long long now) {
      observer.calls.clear();
      // The time 4000000000 lies far ahead of the clock, so all ten stored accounts look newer
      // than the one being added. By time alone zed would be the oldest and the one to go.
      seedTen(sameSecond ? Seconds(now) : Seconds(4000000000));
      added = registry.AddSite(u"zed@x.com", u"t");
    };
    if (sameSecond) {
      ASSERT_TRUE(WithinOneSecond(attempt));
    } else {
      attempt(Now());
    }
    EXPECT_TRUE(added);
    EXPECT_TRUE(registry.m_googleSites.count(u"zed@x.com"));
    EXPECT_TRUE(host().settings().KeyExists(kSites + u"\\zed@x.com"));
    // Ten accounts plus the new one make eleven, and one is dropped to get back to ten.
    EXPECT_EQ(registry.m_googleSites.size(), 10u);
    EXPECT_EQ(host().settings().CountValues(kSites), 10);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_TRUE(observer.calls[0].removing);
    // All ten share one time, so the last key among them goes, which is user9.
    EXPECT_EQ(observer.calls[0].lastChanged, u"user9@x.com");
  }
}

TEST_F(PlacesStoreTest, EleventhAccountDropsTheOldestWithOneNotification) {
  std::vector<std::pair<std::u16string, std::u16string>> values;
  for (int i = 0; i < 10; ++i) {
    std::u16string account = u"user" + Seconds(i) + u"@x.com";
    // Account 3 gets 1600000000 - 100 = 1599999900, while the others get 1600000000 to 1600000009.
    // The oldest thus sits in the middle of the key order, and taking the first or the last key
    // would drop the wrong one.
    values.emplace_back(JoinTimestampedName(Seconds(1600000000 + (i == 3 ? -100 : i)), account), u"t");
  }
  MakeHost();
  for (const auto& [name, data] : values) host().settings().SetString(kSites, name, data);
  // The dropped account has a stored folder, so its subkey must be deleted together with its
  // contents.
  host().settings().SetString(kSites + u"\\user3@x.com", u"1600000000@Folder/", u"link");
  StartModule();
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  RecordingObserver observer(registry);
  EXPECT_TRUE(registry.AddSite(u"new@x.com", u"t"));
  ASSERT_EQ(observer.calls.size(), 1u);
  EXPECT_TRUE(observer.calls[0].removing);
  EXPECT_EQ(observer.calls[0].lastChanged, u"user3@x.com");
  // The flag has to be down again after the removal, so that a later notification does not pass
  // for another one.
  EXPECT_FALSE(registry.m_removingSite);
  EXPECT_EQ(registry.m_googleSites.size(), 10u);
  EXPECT_FALSE(registry.m_googleSites.count(u"user3@x.com"));
  EXPECT_EQ(host().settings().CountValues(kSites), 10);
  EXPECT_FALSE(host().settings().KeyExists(kSites + u"\\user3@x.com"));
}

TEST_F(PlacesStoreTest, EqualTimestampsAreAllWalkedTheLastKeyFirstAndTheLimitTakesIt) {
  std::vector<std::pair<std::u16string, std::u16string>> values = {{u"1500000000@b@x.com", u"t"},
                                                                    {u"1500000000@a@x.com", u"t"}};
  // These eight get the times 1600000010 to 1600000017, all later than the two that share
  // 1500000000, which makes ten accounts in all.
  for (int i = 0; i < 8; ++i) values.emplace_back(u"16000000" + Seconds(10 + i) + u"@u" + Seconds(i) + u"@x.com", u"t");
  StartWithSites(values);
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  CRegistryIterator& walk = *registry.m_googleIterator;
  std::vector<std::u16string> order;
  // The walk goes from the oldest time to the newest, and among equal times from the last key to
  // the first: b, then a, then u0.
  for (walk.First(); !walk.AtEnd(); walk.Next()) order.push_back(walk.CurrentKey());
  ASSERT_EQ(order.size(), 10u);
  EXPECT_EQ(order[0], u"b@x.com");
  EXPECT_EQ(order[1], u"a@x.com");
  EXPECT_EQ(order[2], u"u0@x.com");
  EXPECT_TRUE(registry.AddSite(u"new@x.com", u"t"));
  // The limit takes the account that the walk visits first, so b goes and a stays although their
  // times are equal.
  EXPECT_FALSE(registry.m_googleSites.count(u"b@x.com"));
  EXPECT_TRUE(registry.m_googleSites.count(u"a@x.com"));
}

TEST_F(PlacesStoreTest, AccountKeysDifferingInLetterCaseAreTwoSites) {
  StartModule();
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  // The two keys differ in one letter's case, so both calls add an account. The reload then shows
  // that the settings keep them apart as well, with a subkey for each.
  EXPECT_TRUE(registry.AddSite(u"Ann@x.com", u"upper"));
  EXPECT_TRUE(registry.AddSite(u"ann@x.com", u"lower"));
  registry.Reload();
  EXPECT_EQ(registry.m_googleSites.size(), 2u);
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"Ann@x.com"), u"upper"));
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"ann@x.com"), u"lower"));
  EXPECT_TRUE(host().settings().KeyExists(kSites + u"\\Ann@x.com"));
  EXPECT_TRUE(host().settings().KeyExists(kSites + u"\\ann@x.com"));
}

TEST_F(PlacesStoreTest, UnusableAccountKeysAreRefusedEverywhere) {
  StartWithSites({{u"1600000000@ann@x.com", u"t"}});
  host().settings().SetString(kSites + u"\\ann@x.com", u"1600000000@F/", u"link");
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  RecordingObserver observer(registry);
  // These keys become part of a settings path: an empty one would leave nothing after the
  // separator, and a backslash would point to a deeper subkey. The last literal is written in two
  // pieces because the hex escape would otherwise take in the b and produce a single character.
  for (const std::u16string& key : {std::u16string(), std::u16string(u"a\\b"), std::u16string(u"a\nb"),
                                    std::u16string(u"a\x01" u"b")}) {
    EXPECT_FALSE(registry.AddSite(key, u"t"));
    EXPECT_FALSE(registry.AddSiteEntry(key, u"F/", u"link"));
    registry.RemoveSite(key);
  }
  EXPECT_TRUE(observer.calls.empty());
  EXPECT_EQ(ValueNames(host(), kSites), std::vector<std::u16string>{u"1600000000@ann@x.com"});
  EXPECT_EQ(host().settings().CountValues(kSites + u"\\ann@x.com"), 1);
}

TEST_F(PlacesStoreTest, RemoveSiteDeletesEveryValueOfTheAccountAndItsSubkeys) {
  // Two values for one account, as an interrupted rename leaves them, and a neighbour that must stay.
  StartWithSites({{u"1600000000@ann@x.com", u"t"}, {u"1600000001@ann@x.com", u"t"}, {u"1600000002@joann@x.com", u"t"}});
  // A subkey below the account's own makes sure that the removal goes down the whole tree.
  host().settings().SetString(kSites + u"\\ann@x.com\\Pinned", u"link", u"");
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  registry.RemoveSite(u"ann@x.com");
  EXPECT_EQ(ValueNames(host(), kSites), std::vector<std::u16string>{u"1600000002@joann@x.com"});
  EXPECT_FALSE(host().settings().KeyExists(kSites + u"\\ann@x.com"));
  EXPECT_FALSE(host().settings().KeyExists(kSites + u"\\ann@x.com\\Pinned"));
  // A value left behind in the store would bring the account back at this reload.
  registry.Reload();
  EXPECT_FALSE(registry.m_googleSites.count(u"ann@x.com"));
}

TEST_F(PlacesStoreTest, TouchRemovesValuesLeftByAnInterruptedRename) {
  StartWithSites({{u"1600000000@ann@x.com", u"t"}, {u"1600000001@ann@x.com", u"t"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  EXPECT_TRUE(registry.TouchSite(u"ann@x.com"));
  auto names = ValueNames(host(), kSites);
  ASSERT_EQ(names.size(), 1u);
  // The one value left is the renamed one and not a leftover, since its time is the one that the
  // map now holds.
  EXPECT_EQ(GetTimestamp(names[0]), registry.m_googleSites.at(u"ann@x.com").m_timestamp);
}

TEST_F(PlacesStoreTest, ClearTokenOfAnEarlierVersionIsReadAndStoredProtectedAtTheNextTouch) {
  StartWithSites({{u"1600000000@ann@x.com", u"1//clear-token"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  // Data without the prot1: prefix is taken as the token itself. Loading it does not need a
  // rewrite; the touch below is what stores it in protected form.
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"ann@x.com"), u"1//clear-token"));
  EXPECT_TRUE(registry.TouchSite(u"ann@x.com"));
  std::u16string stored = StoredData(ValueNames(host(), kSites).at(0));
  EXPECT_EQ(stored.rfind(u"prot1:", 0), 0u);
  EXPECT_TRUE(SameToken(ReadStoredToken(stored).token, u"1//clear-token"));
}

TEST_F(PlacesStoreTest, UnreadableProtectedValueLoadsEmptyAndATouchKeepsItAsStored) {
  // The prefix marks the data as protected, but it cannot be opened. The account is still loaded,
  // only with an empty token, which is why the touch below succeeds.
  const std::u16string damaged = u"prot1:AAAAnotavalidsealedblob0000000000000000000000000000000000000000000=";
  StartWithSites({{u"1600000000@ann@x.com", damaged}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  EXPECT_TRUE(registry.GetSiteData(u"ann@x.com").empty());
  EXPECT_TRUE(registry.TouchSite(u"ann@x.com"));
  // The touch carries the stored data over to the new name as it is. Protecting the empty token
  // from memory instead would destroy the original value.
  EXPECT_EQ(StoredData(ValueNames(host(), kSites).at(0)), damaged);
  // A new sign-in mends the account.
  EXPECT_FALSE(registry.AddSite(u"ann@x.com", u"new-token"));
  registry.Reload();
  EXPECT_TRUE(SameToken(registry.GetSiteData(u"ann@x.com"), u"new-token"));
}

TEST_F(PlacesStoreTest, FailedWritesLeaveTheStoreAndMemoryAsTheyWere) {
  StartWithSites({{u"1600000000@ann@x.com", u"t"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  RecordingObserver observer(registry);
  // Writes start to fail only after the account has been loaded, so the checks below compare
  // against a filled map.
  host().settings().failWrites = true;
  EXPECT_FALSE(registry.AddSite(u"bob@x.com", u"t"));
  EXPECT_FALSE(registry.TouchSite(u"ann@x.com"));
  EXPECT_FALSE(registry.AddSiteEntry(u"ann@x.com", u"F/", u"link"));
  EXPECT_FALSE(registry.m_googleSites.count(u"bob@x.com"));
  // The time in memory still matches the stored name, so a touch may change the map only once its
  // write has succeeded.
  EXPECT_EQ(registry.m_googleSites.at(u"ann@x.com").m_timestamp, u"1600000000");
  EXPECT_TRUE(registry.m_googleSites.at(u"ann@x.com").m_entries.empty());
  // A new entry that was not written still tells the observers.
  EXPECT_EQ(observer.calls.size(), 1u);
}

TEST_F(PlacesStoreTest, RecordingAFolderAgainMovesItAndTwiceInOneSecondKeepsIt) {
  StartWithSites({{u"1600000000@ann@x.com", u"t"}});
  const std::u16string subkey = kSites + u"\\ann@x.com";
  host().settings().SetString(subkey, u"1600000000@Reports/", u"https://x/folder1");
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  RecordingObserver observer(registry);
  // The folder is already recorded, so the call returns false, yet it gives the entry a new time
  // and notifies the observers once.
  EXPECT_FALSE(registry.AddSiteEntry(u"ann@x.com", u"Reports/", u"https://x/folder1"));
  auto names = ValueNames(host(), subkey);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_NE(names[0], u"1600000000@Reports/");
  EXPECT_EQ(GetTimestampedText(names[0]), u"Reports/");
  EXPECT_EQ(observer.calls.size(), 1u);
  EXPECT_EQ(observer.calls[0].lastChanged, u"ann@x.com");
  // Again within the same second: the same name is written again and the entry stays.
  EXPECT_FALSE(registry.AddSiteEntry(u"ann@x.com", u"Reports/", u"https://x/folder1"));
  names = ValueNames(host(), subkey);
  // The old and the new name are equal when both calls fall in one second. Deleting the old name
  // after writing the new one would then lose the entry.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(registry.m_googleSites.at(u"ann@x.com").m_entries.size(), 1u);
  // Recording a folder makes its account the most recently used.
  EXPECT_NE(registry.m_googleSites.at(u"ann@x.com").m_timestamp, u"1600000000");
}

TEST_F(PlacesStoreTest, NewFolderIsWrittenAndAFolderOfAnUnknownAccountIsNot) {
  StartWithSites({{u"1600000000@ann@x.com", u"t"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  RecordingObserver observer(registry);
  EXPECT_TRUE(registry.AddSiteEntry(u"ann@x.com", u"Docs/", u"https://x/f2"));
  EXPECT_EQ(observer.calls.size(), 1u);
  // A folder needs an existing account. For an unknown one nothing is written, no subkey appears
  // and the observers are not called.
  EXPECT_FALSE(registry.AddSiteEntry(u"nobody@x.com", u"Docs/", u"https://x/f2"));
  EXPECT_EQ(observer.calls.size(), 1u);
  EXPECT_FALSE(host().settings().KeyExists(kSites + u"\\nobody@x.com"));
}

TEST_F(PlacesStoreTest, RecordRecentFolderUsesTheDisplayTextUpToItsLastSlash) {
  StartWithSites({{u"1600000000@ann@x.com", u"t"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  // With an empty display text there is no folder name to record, so the account's entries stay
  // empty.
  RecordRecentFolder(u"ann@x.com", u"https://x/f3", u"", true);
  EXPECT_TRUE(registry.m_googleSites.at(u"ann@x.com").m_entries.empty());
  RecordRecentFolder(u"ann@x.com", u"https://x/f3", u"My Drive/Work/Q3", true);
  ASSERT_EQ(registry.m_googleSites.at(u"ann@x.com").m_entries.size(), 1u);
  // The text is cut after its last slash, which turns My Drive/Work/Q3 into My Drive/Work/.
  // Entries are keyed by their full timestamped name, so the time is split off before comparing.
  EXPECT_EQ(GetTimestampedText(registry.m_googleSites.at(u"ann@x.com").m_entries.begin()->first), u"My Drive/Work/");
}

TEST_F(PlacesStoreTest, PreviousEntryTitleIsTheTitleOfTheEntryBeforeTheBackwardPosition) {
  StartWithSites({{u"1600000000@ann@x.com", u"t"}});
  const std::u16string subkey = kSites + u"\\ann@x.com";
  host().settings().SetString(subkey, u"1600000001@Old/", u"l1");
  // The title has an @ of its own and must come back whole, because the name is split only at the
  // first one.
  host().settings().SetString(subkey, u"1600000002@New@Home/", u"l2");
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  CRegistryIterator& it = *registry.m_googleIterator;
  ASSERT_TRUE(it.Find(u"ann@x.com"));
  it.m_entryBackward.reset();  // the end
  // From the end, the entry before is the last one, New@Home/. From that entry it is Old/, and
  // from the first entry there is none, so the title is empty.
  EXPECT_EQ(it.PreviousEntryTitle(), u"New@Home/");
  it.m_entryBackward = u"1600000002@New@Home/";
  EXPECT_EQ(it.PreviousEntryTitle(), u"Old/");
  it.m_entryBackward = u"1600000001@Old/";
  EXPECT_EQ(it.PreviousEntryTitle(), u"");
  EXPECT_FALSE(it.Find(u"nobody@x.com"));
  // A failed Find leaves the iterator on the account where it stood.
  EXPECT_EQ(it.CurrentKey(), u"ann@x.com");
}

TEST_F(PlacesStoreTest, NotifySurvivesObserversThatDetachAttachOrReload) {
  StartWithSites({{u"1600000000@ann@x.com", u"t"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  RecordingObserver selfDetaching, detachedBeforeItsTurn, reloading, last, late;
  // The first observer changes the list while it is being walked: it removes itself and the one
  // behind it, which must not be called any more, and appends another.
  selfDetaching.action = [&] {
    registry.Detach(&selfDetaching);
    registry.Detach(&detachedBeforeItsTurn);
    registry.Attach(&late);
  };
  // The reload replaces the site map in the middle of the notification, so AddSiteEntry cannot
  // rely on a reference into the old map once observers have run.
  reloading.action = [&] { registry.Reload(); };
  for (CObserver* o : std::initializer_list<CObserver*>{&selfDetaching, nullptr, &detachedBeforeItsTurn, &reloading,
                                                        &last}) {
    registry.Attach(o);
  }
  EXPECT_TRUE(registry.AddSiteEntry(u"ann@x.com", u"F/", u"link"));
  EXPECT_EQ(selfDetaching.calls.size(), 1u);
  EXPECT_TRUE(detachedBeforeItsTurn.calls.empty());
  EXPECT_EQ(reloading.calls.size(), 1u);
  EXPECT_EQ(last.calls.size(), 1u);
  EXPECT_EQ(late.calls.size(), 1u);  // attached during the walk: the walk ends at the list's current end
  // The entry is still there after the reload, so it had been written to the store before the
  // observers were called.
  EXPECT_EQ(registry.m_googleSites.at(u"ann@x.com").m_entries.size(), 1u);
  // The registry holds plain pointers to these local observers, so they leave the list while they
  // still exist.
  registry.Detach(&reloading);
  registry.Detach(&last);
  registry.Detach(&late);
  registry.Detach(nullptr);
  // The File-page painter is attached from start-up on.
  EXPECT_EQ(registry.observers(), std::vector<CObserver*>{&GetFilePageUIPainter()});
}

TEST_F(PlacesStoreTest, AWalkSurvivesAReloadDuringIt) {
  StartWithSites({{u"1600000000@a@x.com", u"t"}, {u"1600000001@b@x.com", u"t"}, {u"1600000002@c@x.com", u"t"}});
  CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
  // This copy of the shared pointer keeps the iterator alive when Reload gives the registry
  // another one.
  std::shared_ptr<CRegistryIterator> walk = registry.m_googleIterator;
  std::vector<std::u16string> seen;
  for (walk->First(); !walk->AtEnd(); walk->Next()) {
    seen.push_back(walk->CurrentKey());
    registry.Reload();  // rebuilds the map the walk was made from
    // Account b is removed while the walk stands on a, yet the walk still visits it. The order is
    // fixed when the walk begins, so a key it returns may belong to an account that is gone.
    if (seen.size() == 1) registry.RemoveSite(u"b@x.com");
  }
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"a@x.com", u"b@x.com", u"c@x.com"}));
  EXPECT_NE(registry.m_googleIterator, walk);
  // Even after the loop has ended, the iterator answers for the last key. It returns the site in
  // the rebuilt map, so it looks the key up again and does not keep a pointer that the reload
  // would have left dangling.
  EXPECT_EQ(walk->CurrentSite(), &registry.m_googleSites.at(u"c@x.com"));
}

}  // namespace
