// The places of the frames' File pages: added when frames become active, followed through the places
// store, and removed from every frame with their pages.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "platform/base/utf.h"
#include "platform/win32/message_box.h"
#include "platform/win32/window.h"
#include "sdk/event_tables.h"
#include "sdk/services/places.h"
#include "tests/support/in_process/file_page_fixture.h"
#include "ui/file_page_painter.h"
#include "ui/site_entry_page.h"

namespace {

using nf::test::kOpenSection;
using nf::test::kSaveAsSection;
using Keys = std::vector<std::string>;

// Follows accounts from the store to the places listed on each frame's File page and to the page
// objects behind them. Accounts are seeded before Start, and Activate then lists them in the Open
// and Save As sections of that frame. Each place carries its page object as context, so a key has
// two pages per active frame, and PageCount shows whether places and pages stay in step. Later
// changes come through the site registry, the host's remove handler or direct painter calls.
class FilePagePlaces : public nf::test::FilePageTest {
 protected:
  void SeedAccounts(int n) {
    // The times are one second apart, so account 0 is the oldest and the first to give way.
    for (int i = 0; i < n; ++i) SeedAccount(Account(i), 1600000000 + i);
  }
  static std::string Account(int i) { return "user" + std::to_string(i) + "@x.com"; }
  std::optional<int32_t> RemovePlaceByUser(const std::string& key) {
    // The answer is queued before the call because the question is asked inside the handler.
    host().driver().AnswerMessageBox(IDYES);
    return host().CallHandler<HostPlaceEventTable::RemovePlaceHandler>(
        "place", HostPlaceEventTable::RemovePlace, host().handlerHostArgument(), key.c_str());
  }
};

TEST_F(FilePagePlaces, ActivationListsEveryAccountInBothSectionsOnceOldestFirst) {
  SeedAccount("joann@x.com", 1600000005);
  SeedAccount("ann@x.com", 1600000001);
  Start();
  EXPECT_EQ(Places(0, kOpenSection), Keys{}) << "nothing before a frame is active";
  Activate(0);
  // A second activation of a known frame must add nothing: two pages per key and one known File
  // page remain.
  Activate(0);
  const Keys expected{"Google_ann@x.com", "Google_joann@x.com"};
  EXPECT_EQ(Places(0, kOpenSection), expected);
  EXPECT_EQ(Places(0, kSaveAsSection), expected);
  EXPECT_EQ(PageCount(Key("ann@x.com")), 2u);
  EXPECT_EQ(GetFilePageUIPainter().m_knownFilePages.size(), 1u);
  for (int section : {kOpenSection, kSaveAsSection}) {
    const HostPlaceRec& p = Page(0).sections[static_cast<size_t>(section)].places[0];
    EXPECT_EQ(p.title, u"ann@x.com");
    EXPECT_EQ(p.iconName, u"file_open_add_place_Google_Drive_24");
    EXPECT_EQ(p.last, -1);
    EXPECT_EQ(p.attr15, 1);
    EXPECT_EQ(p.create, &CreatePlacePage);
    EXPECT_EQ(p.destroy, &DestroyPlacePage);
    auto* page = static_cast<CGoogleSiteEntryPage*>(p.context);
    ASSERT_NE(page, nullptr);
    // The page kind is what tells the two sections' pages apart, since their title, icon and
    // callbacks are the same.
    EXPECT_EQ(page->m_pageKind, section == kOpenSection ? kOpenPageKind : kSaveAsPageKind);
  }
  EXPECT_EQ(host().filePages().Misuses(), 0);
}

TEST_F(FilePagePlaces, TwoFramesGiveEachFileItsOwnPagesFourPerKey) {
  SeedAccount("ann@x.com", 1600000001);
  Start();
  Activate(0);
  Activate(1);  // made and activated
  EXPECT_EQ(Places(1, kOpenSection), Keys{"Google_ann@x.com"});
  EXPECT_EQ(Places(1, kSaveAsSection), Keys{"Google_ann@x.com"});
  // Two frames with two sections each make four pages.
  EXPECT_EQ(PageCount(Key("ann@x.com")), 4u);
  // Frames share no page object, so one frame's page can go without touching the other's.
  EXPECT_NE(Page(0).sections[0].places[0].context, Page(1).sections[0].places[0].context);
  EXPECT_EQ(GetFilePageUIPainter().m_knownFilePages.size(), 2u);
}

TEST_F(FilePagePlaces, TheEleventhAccountTakesTheOldestPlaceAndPagesFromEveryFrame) {
  SeedAccounts(10);
  Start();
  Activate(0);
  Activate(1);
  ASSERT_EQ(Places(0, kOpenSection).size(), 10u);
  // One page of the account about to go is shown first, so the removal also has to deal with a
  // page in use.
  ASSERT_NE(Show(0, kSaveAsSection, Key(Account(0))), nullptr);
  CDocStoreSiteInfoRegistry& store = GetSiteRegistry();
  // AddSite receives just the address and the refresh token, so the service is set on the store
  // beforehand.
  store.m_serviceName = SettingsKeyLayout::kGoogleService;
  ASSERT_TRUE(store.AddSite(u"new@x.com", u"refresh-new"));
  for (size_t frame : {0u, 1u}) {
    for (int section : {kOpenSection, kSaveAsSection}) {
      const Keys keys = Places(frame, section);
      EXPECT_EQ(std::count(keys.begin(), keys.end(), Key(Account(0))), 0) << frame << " " << section;
      EXPECT_EQ(std::count(keys.begin(), keys.end(), Key(Account(1))), 1) << frame << " " << section;
    }
  }
  EXPECT_EQ(PageCount(Key(Account(0))), 0u);
  EXPECT_EQ(PageCount(Key(Account(1))), 4u);
  EXPECT_EQ(Page(0).shownPage, nullptr) << "the shown page was given back";
  // Four page objects go, but only the one that was shown had anything for the host to destroy.
  EXPECT_EQ(host().filePages().PagesDestroyed(), 1);
}

// Removal and refresh take the exact key: letter case makes another account.
TEST_F(FilePagePlaces, KeysMatchExactly) {
  SeedAccount("ann@x.com", 1600000001);
  SeedAccount("Ann@x.com", 1600000002);
  Start();
  Activate(0);
  CDocStoreSiteInfoRegistry& store = GetSiteRegistry();
  // Passing the store removes the pages along with the places; with nullptr, as in the next test,
  // the pages stay.
  GetFilePageUIPainter().RemovePlace(u"Google_Ann@x.com", &store);
  EXPECT_EQ(Places(0, kOpenSection), Keys{"Google_ann@x.com"});
  EXPECT_EQ(PageCount("Google_ann@x.com"), 2u);
  EXPECT_EQ(PageCount("Google_Ann@x.com"), 0u);
}

TEST_F(FilePagePlaces, AddPlaceListsExistingPagesAgainAndNeverMakesOne) {
  SeedAccount("ann@x.com", 1600000001);
  Start();
  CFilePageUIPainter& painter = GetFilePageUIPainter();
  painter.AddPlace(u"ann@x.com");
  EXPECT_EQ(Places(0, kOpenSection), Keys{}) << "no pages made yet";
  Activate(0);
  // Kept to prove that the later AddPlace lists this same object and not a new one.
  void* openPage = Page(0).sections[0].places[0].context;
  painter.RemovePlace(u"Google_ann@x.com", nullptr);  // the host side only: the pages stay
  EXPECT_EQ(Places(0, kOpenSection), Keys{});
  ASSERT_EQ(PageCount(Key("ann@x.com")), 2u);
  painter.AddPlace(u"ann@x.com");
  ASSERT_EQ(Places(0, kOpenSection), Keys{"Google_ann@x.com"});
  EXPECT_EQ(Page(0).sections[0].places[0].context, openPage);
  EXPECT_EQ(PageCount(Key("ann@x.com")), 2u);
}

// Removing an account while another frame shows its page: every frame loses the place, the shown page
// is given back before its object goes, and that frame's File page has nothing left to show.
TEST_F(FilePagePlaces, RemovingAnAccountClearsEveryFrameBeforeItsPagesGo) {
  SeedAccount("ann@x.com", 1600000001);
  SeedAccount("bob@x.com", 1600000002);
  SeedFolder("ann@x.com", 1600000010, "Reports/", "https://www.googleapis.com/drive/v2/files/R");
  Start();
  Activate(0);
  Activate(1);
  ASSERT_NE(Show(0, kOpenSection, Key("ann@x.com")), nullptr);
  ASSERT_NE(Show(1, kSaveAsSection, Key("ann@x.com")), nullptr);
  // Frame 1 is made the active one again, so frame 0 shows its page from the background when the
  // account is removed.
  Activate(1);
  ASSERT_EQ(RemovePlaceByUser(Key("ann@x.com")), 1);
  for (size_t frame : {0u, 1u}) {
    EXPECT_EQ(Places(frame, kOpenSection), Keys{"Google_bob@x.com"});
    EXPECT_EQ(Places(frame, kSaveAsSection), Keys{"Google_bob@x.com"});
    EXPECT_EQ(Page(frame).shownPage, nullptr);
    // Nothing to select: no host entry keeps a deleted page.
    EXPECT_FALSE(host().filePages().Select(Page(frame), kOpenSection, Key("ann@x.com")));
  }
  // Two of the account's four pages had been shown, one in each frame, and only those are
  // destroyed by the host.
  EXPECT_EQ(host().filePages().PagesDestroyed(), 2);
  EXPECT_EQ(PageCount(Key("ann@x.com")), 0u);
  // Checked before the other account's page is shown below, as that page may make controls of its
  // own.
  EXPECT_EQ(host().controlWrappers().LiveCount(), 0u);
  // The other account's pages still open.
  EXPECT_NE(Show(0, kOpenSection, Key("bob@x.com")), nullptr);
}

TEST_F(FilePagePlaces, AFailedAddLeavesNoPageWithoutAPlace) {
  SeedAccount("ann@x.com", 1600000001);
  Start();
  // Replace hands back the service it displaces, which is kept so that the second attempt can use
  // the real one.
  auto hostAdd = host().services().Replace<HostPlaceAdd>([](HostFilePageSection, const char*, HostPlacePageCreator,
                                             HostPlacePageDestroyer, void*, const char16_t*, const char16_t*,
                                             int32_t) { throw std::bad_alloc(); });
  CFilePageUIPainter& painter = GetFilePageUIPainter();
  // The exception from the host must end as a false result here and not reach the caller.
  EXPECT_FALSE(painter.AddPlaceToFrame(host().FilePageOf(nullptr), u"ann@x.com"));
  EXPECT_EQ(Places(0, kOpenSection), Keys{});
  EXPECT_EQ(PageCount(Key("ann@x.com")), 0u) << "the page the host never listed is gone";
  host().services().Replace<HostPlaceAdd>(hostAdd);
  // The same frame and account succeed on a second attempt, so the failed one left nothing behind
  // that blocks it.
  EXPECT_TRUE(painter.AddPlaceToFrame(host().FilePageOf(nullptr), u"ann@x.com"));
  EXPECT_EQ(Places(0, kSaveAsSection), Keys{"Google_ann@x.com"});
  EXPECT_EQ(PageCount(Key("ann@x.com")), 2u);
}

}  // namespace
