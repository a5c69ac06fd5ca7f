// The account page the host embeds for a Drive place (dialog 106): its controls and the host's wrappers,
// the recent folders it lists, pinning, the folder menu and its sizing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/utf.h"
#include "platform/classlib/afxwin.h"
#include "platform/win32/controls.h"
#include "platform/win32/menu.h"
#include "platform/win32/snapshot.h"
#include "platform/win32/ui_driver.h"
#include "platform/win32/window.h"
#include "res/dialogs.h"
#include "tests/support/in_process/file_page_fixture.h"
#include "tests/support/settings_keys.h"
#include "ui/file_page_painter.h"
#include "ui/site_entry_page.h"

namespace {

using nf::test::kOpenSection;
using nf::test::kSaveAsSection;
using Titles = std::vector<std::string>;

constexpr const char* kAnn = "ann@x.com";
// The link is what ties a pin to its folder: SeedPinned() with Link("P") marks the folder that was
// seeded with the same link.
std::string Link(const std::string& id) { return "https://www.googleapis.com/drive/v2/files/" + id; }

// Stands in for the person at a tracked menu: keeps a picture of it and chooses a command (0: dismiss).
class MenuSpy : public nf::UiDriverHook {
 public:
  // The spy takes the place of the current hook for as long as it lives and restores it in the
  // destructor, so it must be a local that ends before the hook it replaced.
  explicit MenuSpy(UINT choice) : choice_(choice) { previous_ = nf::SetUiDriver(this); }
  ~MenuSpy() override { nf::SetUiDriver(previous_); }
  // Steps other than menus are passed on, so the test's own driver keeps working underneath.
  // Without a former hook the answer is false: nothing to do.
  bool NextAction(const nf::UiWait& wait) override { return previous_ && previous_->NextAction(wait); }
  UINT ChooseMenuCommand(const nf::UiWait& wait) override {
    // The picture is taken while the menu is being tracked. Its handle cannot be relied on later,
    // as the page destroys the menu afterwards.
    menus.push_back(nf::SnapshotMenu(wait.menu));
    return choice_;
  }
  std::vector<std::string> menus;

 private:
  UINT choice_;
  nf::UiDriverHook* previous_;
};

class SiteEntryPage : public nf::test::FilePageTest {
 protected:
  // Five unpinned folders (A oldest .. E newest) and a pinned one (P, older than all).
  void SeedFolders() {
    SeedFolder(kAnn, 1600000100, "P/", Link("P"));
    const char* ids[] = {"A", "B", "C", "D", "E"};
    // The stamps run from 1600000200 for A to 1600000204 for E, so the order by age is fixed, with
    // P at 1600000100 before them all.
    for (int i = 0; i < 5; ++i) SeedFolder(kAnn, 1600000200 + i, std::string(ids[i]) + "/", Link(ids[i]));
    SeedPinned(kAnn, Link("P"));
  }
  // The account and the display count are in place before the host starts. The default of 10 is
  // above the six folders of SeedFolders(), so nothing is cut unless a test asks for it.
  void StartWithAnn(int32_t limit = 10) {
    SeedAccount(kAnn, 1600000001);
    host().recentFiles().displayCount = limit;
    Start();
    Activate(0);
  }
  HWND ShowAnn(size_t frame = 0, int section = kOpenSection) { return Show(frame, section, Key(kAnn)); }
  HWND ListOf(HWND page) { return GetDlgItem(page, kSiteRecentListId); }
  // GetWindowRect() gives screen coordinates. Each corner is turned into the parent's client
  // coordinates, so that controls of one page can be compared with each other and with the page.
  static RECT ClientRectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(GetParent(window), &corners[0]);
    ScreenToClient(GetParent(window), &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
};

TEST_F(SiteEntryPage, ShowsTheAccountWithTheHostsControlsAndGivesThemBack) {
  StartWithAnn();
  HWND page = ShowAnn();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetParent(page), Page(0).window);
  const std::string picture = nf::SnapshotWindow(page);
  EXPECT_NE(picture.find("static 1004 \"ann@x.com\""), std::string::npos) << picture;
  // Label 3007 and list box 3005 are hidden because the page puts its own label and list in their
  // place; the positions are compared further down.
  EXPECT_NE(picture.find("static 3007 \"Current Folder\" hidden"), std::string::npos) << picture;
  EXPECT_NE(picture.find("listbox 3005 hidden"), std::string::npos) << picture;
  EXPECT_NE(picture.find("host label: font 18 style \"FilePageDialogTitleText\" image"), std::string::npos) << picture;
  EXPECT_NE(picture.find("host label: font 14 style \"Introductory_text\""), std::string::npos) << picture;
  EXPECT_NE(picture.find("host button: image \"fill_page_browse_netdisc\" at 24x24 attr1 2 attr2 2 attr4 10"),
            std::string::npos)
      << picture;
  EXPECT_NE(picture.find("host list box: attr10 1 owner set image \"file_open_computer_folders 32x32\""),
            std::string::npos)
      << picture;
  // The folder label and list take the place of the hidden controls.
  EXPECT_EQ(ClientRectOf(GetDlgItem(page, kSiteRecentLabelId)).top,
            ClientRectOf(GetDlgItem(page, kSiteCurrentFolderLabelId)).top);
  // The wrappers are counted for the whole frame, from the root window down. Each of the six has
  // to be given back when the page is hidden.
  EXPECT_EQ(host().controlWrappers().LiveIn(GetAncestor(page, GA_ROOT)), 6u);
  CGoogleSiteEntryPage* object = Shown(0);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->m_initialized, 1);
  // Hiding destroys the window but keeps the page object. Its flag and list pointer must be reset,
  // or the next showing would work with controls that are gone.
  host().filePages().Hide(Page(0));
  EXPECT_FALSE(IsWindow(page));
  EXPECT_EQ(object->m_initialized, 0);
  EXPECT_EQ(object->m_folderList, nullptr);
  EXPECT_EQ(host().controlWrappers().LiveCount(), 0u);
  EXPECT_EQ(host().controlWrappers().Misuses(), 0);
  EXPECT_EQ(PageCount(Key(kAnn)), 2u) << "the page object outlives its window";
}

TEST_F(SiteEntryPage, ARightToLeftHostLaysThePageOutRightToLeft) {
  // The option is set before the host starts, and the page must take it over into its own window
  // style.
  host().options().rightToLeft = true;
  StartWithAnn();
  HWND page = ShowAnn();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(GetWindowLongPtrW(page, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
}

// Of the unpinned folders the newest `limit` show, every pinned one too, newest first.
TEST_F(SiteEntryPage, RecentFoldersKeepTheNewestAndEveryPinnedOne) {
  struct Case {
    int32_t limit;
    Titles expected;
  };
  // Pinned folders do not count towards the limit. With 2, the newest two of five remain and P
  // comes on top of that, three rows in all; with 0, only P is left.
  const Case cases[] = {
      {2, {"E/", "D/", "P/ (pinned)"}},
      {0, {"P/ (pinned)"}},
      {10, {"E/", "D/", "C/", "B/", "A/", "P/ (pinned)"}},
  };
  SeedFolders();
  StartWithAnn();
  for (const Case& c : cases) {
    // The limit changes while the host runs. Hiding at the end of each round makes the next
    // ShowAnn() build the page anew with the new value.
    host().recentFiles().displayCount = c.limit;
    ASSERT_NE(ShowAnn(), nullptr);
    EXPECT_EQ(Folders(0), c.expected) << "limit " << c.limit;
    host().filePages().Hide(Page(0));
  }
}

TEST_F(SiteEntryPage, APinShowsOnTheAccountsOtherPages) {
  SeedFolder(kAnn, 1600000200, "A/", Link("A"));
  StartWithAnn();
  // The second frame shows the same account in the other section, so the test covers a change that
  // crosses both frames and sections.
  Activate(1);
  ASSERT_NE(ShowAnn(0, kOpenSection), nullptr);
  ASSERT_NE(ShowAnn(1, kSaveAsSection), nullptr);
  ASSERT_TRUE(host().filePages().ClickPin(Page(0), u"A/"));
  // A pin is a value under the account's Pinned key, named by the folder's link and not by its
  // title.
  EXPECT_TRUE(host().settings().GetString(nf::test::kSites + u"\\ann@x.com\\Pinned", nf::Utf8ToUtf16(Link("A"))));
  EXPECT_EQ(Folders(0), Titles{"A/ (pinned)"});
  EXPECT_EQ(Folders(1), Titles{"A/ (pinned)"});
  // The second click comes from the other page. It finds the pin set by the first, removes the
  // value and refreshes the first page too.
  ASSERT_TRUE(host().filePages().ClickPin(Page(1), u"A/"));
  EXPECT_EQ(host().settings().CountValues(nf::test::kSites + u"\\ann@x.com\\Pinned"), 0);
  EXPECT_EQ(Folders(0), Titles{"A/"});
}

TEST_F(SiteEntryPage, PinningAFolderAlreadyPinnedInTheSettingsWritesNothingAndRefills) {
  SeedFolder(kAnn, 1600000200, "A/", Link("A"));
  StartWithAnn();
  ASSERT_NE(ShowAnn(), nullptr);
  ASSERT_EQ(Folders(0), Titles{"A/"});
  // The pin reaches the settings after the page was filled, so the page still shows the folder as
  // unpinned when it is clicked.
  SeedPinned(kAnn, Link("A"));
  // The count is taken after SeedPinned(), so the seeding itself is not part of the comparison.
  const int writes = host().settings().FileWrites();
  ASSERT_TRUE(host().filePages().ClickPin(Page(0), u"A/"));
  EXPECT_EQ(host().settings().FileWrites(), writes);
  // The click asked for a pin and the pin is there, so it is not toggled off. The refill brings
  // the page in line with the settings.
  EXPECT_EQ(Folders(0), Titles{"A/ (pinned)"});
}

TEST_F(SiteEntryPage, TheFolderMenuOffersUnpinForPinnedAndPinForOthers) {
  SeedFolders();
  host().menuTranslations()[kSiteEntryMenuId][kSiteMenuOpen] = u"\u00D6ffnen";
  // A limit of 1 leaves E and the pinned P, which is enough for one menu of each kind.
  StartWithAnn(1);
  ASSERT_NE(ShowAnn(), nullptr);
  MenuSpy spy(0);
  ASSERT_TRUE(host().filePages().RightClickFolder(Page(0), u"P/"));
  ASSERT_TRUE(host().filePages().RightClickFolder(Page(0), u"E/"));
  ASSERT_EQ(spy.menus.size(), 2u);
  for (const std::string& menu : spy.menus) {
    EXPECT_NE(menu.find("32774"), std::string::npos) << menu;
    EXPECT_NE(menu.find("32773"), std::string::npos) << menu;
  }
  // 32771 appears only for the pinned folder and 32772 only for the other one, while 32773 and
  // 32774 are in both menus.
  EXPECT_NE(spy.menus[0].find("32771"), std::string::npos) << spy.menus[0];
  EXPECT_EQ(spy.menus[0].find("32772"), std::string::npos) << spy.menus[0];
  EXPECT_NE(spy.menus[1].find("32772"), std::string::npos) << spy.menus[1];
  EXPECT_EQ(spy.menus[1].find("32771"), std::string::npos) << spy.menus[1];
  // Translated by the host, drawn by the page.
  EXPECT_NE(spy.menus[0].find("item 32774 \"\xC3\x96""ffnen\" ownerdraw drawn"), std::string::npos) << spy.menus[0];
  EXPECT_EQ(host().registrations().menuTranslations, 2);
  // The spy dismissed both menus without a choice, and they still have to be destroyed.
  EXPECT_EQ(nf::LiveMenuCount(), 0);
}

TEST_F(SiteEntryPage, ARightClickOutsideTheItemsShowsNoMenu) {
  SeedFolder(kAnn, 1600000200, "A/", Link("A"));
  StartWithAnn();
  HWND page = ShowAnn();
  ASSERT_NE(page, nullptr);
  MenuSpy spy(0);
  HWND list = ListOf(page);
  RECT item{};
  // The only item's rectangle gives a point five pixels below it, inside the list but on no item.
  // LB_GETITEMRECT fails without an item, hence the seeded folder.
  ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)), LB_ERR);
  POINT below{item.left + 5, item.bottom + 5};
  ClientToScreen(list, &below);
  // WM_CONTEXTMENU carries screen coordinates, so the point is converted before it is packed into
  // the message.
  SendMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(below.x, below.y));
  POINT onPage{5, 5};
  ClientToScreen(page, &onPage);
  SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page), MAKELPARAM(onPage.x, onPage.y));
  EXPECT_TRUE(spy.menus.empty());
}

// "Remove from list" removes the folder the item stands for, whatever its title holds.
TEST_F(SiteEntryPage, RemoveFromListDeletesTheItemsFolderForGood) {
  SeedFolder(kAnn, 1600000200, "Two\nLines/", Link("L"));
  SeedFolder(kAnn, 1600000201, "B/", Link("B"));
  SeedPinned(kAnn, Link("L"));
  StartWithAnn();
  ASSERT_NE(ShowAnn(), nullptr);
  host().driver().ChooseMenuCommand(u"Remove from list");
  // The title holds a line break and the item is found by its first part. The removal must
  // therefore go by the item's record, since the visible text does not give the full title.
  ASSERT_TRUE(host().filePages().RightClickFolder(Page(0), u"Two"));
  EXPECT_EQ(Folders(0), Titles{"B/"});
  const std::u16string account = nf::test::kSites + u"\\ann@x.com";
  // One value is left under the account, the one of B. The pin of the removed folder goes as well,
  // so nothing in the settings can bring it back.
  EXPECT_EQ(host().settings().CountValues(account), 1);
  EXPECT_EQ(host().settings().CountValues(account + u"\\Pinned"), 0);
  host().filePages().Hide(Page(0));
  ASSERT_NE(ShowAnn(), nullptr);
  EXPECT_EQ(Folders(0), Titles{"B/"}) << "it does not come back";
}

// The records of the items live in the page: one per item shown, none once the window is gone.
TEST_F(SiteEntryPage, ThePageHoldsOneRecordPerItemShown) {
  SeedFolders();
  StartWithAnn(2);
  HWND page = ShowAnn();
  ASSERT_NE(page, nullptr);
  CGoogleSiteEntryPage* object = Shown(0);
  // Each refill has to replace the records and not add to them. With two recent folders and one
  // pinned, three must remain after three refills.
  for (int refill = 0; refill < 3; ++refill) GetFilePageUIPainter().RefreshSitePages(u"Google_ann@x.com");
  const int count = static_cast<int>(SendMessageW(ListOf(page), LB_GETCOUNT, 0, 0));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(object->itemData().size(), 3u);
  host().filePages().Hide(Page(0));
  EXPECT_TRUE(object->itemData().empty());
}

TEST_F(SiteEntryPage, OnlyMenuItemsAreMeasured) {
  StartWithAnn();
  HWND page = ShowAnn();
  ASSERT_NE(page, nullptr);
  // The height is preset to 17 so that any write by the page would show. A list box request has to
  // come back unchanged.
  MEASUREITEMSTRUCT list{ODT_LISTBOX, static_cast<UINT>(kSiteRecentListId), 0, 0, 17, 0};
  SendMessageW(page, WM_MEASUREITEM, kSiteRecentListId, reinterpret_cast<LPARAM>(&list));
  EXPECT_EQ(list.itemWidth, 0u);
  EXPECT_EQ(list.itemHeight, 17u);
  // For a menu, the item is named by its command in itemID and wParam is 0, which is how Windows
  // sends this message.
  MEASUREITEMSTRUCT menu{ODT_MENU, 0, kSiteMenuOpen, 0, 0, 0};
  SendMessageW(page, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&menu));
  EXPECT_EQ(menu.itemWidth, 151u);
  EXPECT_EQ(menu.itemHeight, static_cast<UINT>(GetSystemMetrics(SM_CYMENU) + 5));
}

// A page too low for its list keeps three items' height (all of them when fewer), and the Browse
// button keeps the template's gap below the list.
TEST_F(SiteEntryPage, ResizingKeepsThreeItemsAndTheButtonsGap) {
  SeedFolders();
  StartWithAnn();
  HWND page = ShowAnn();
  ASSERT_NE(page, nullptr);
  CGoogleSiteEntryPage* object = Shown(0);
  HWND list = ListOf(page);
  const int itemHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(itemHeight, 0);
  RECT pageRect{};
  GetWindowRect(page, &pageRect);
  // SWP_NOMOVE makes the two zeros for the position meaningless; only the height changes, to 100,
  // too low for six items.
  SetWindowPos(page, nullptr, 0, 0, pageRect.right - pageRect.left, 100, SWP_NOMOVE | SWP_NOZORDER);
  RECT l = ClientRectOf(list);
  EXPECT_EQ(l.bottom - l.top, 3 * itemHeight);
  RECT b = ClientRectOf(GetDlgItem(page, kSiteBrowseButtonId));
  EXPECT_EQ(b.top, l.bottom + object->m_browseGap);
  EXPECT_GT(object->m_browseGap, 0);
  // 4000 is far more than the list needs. It stops at six items, A to E and P, and does not
  // stretch to fill the page.
  SetWindowPos(page, nullptr, 0, 0, pageRect.right - pageRect.left, 4000, SWP_NOMOVE | SWP_NOZORDER);
  l = ClientRectOf(list);
  EXPECT_EQ(l.bottom - l.top, 6 * itemHeight) << "at most every item";
}

}  // namespace
