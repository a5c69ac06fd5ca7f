// The File pages of the host's frames: sections found by name, places added and removed through the
// services, the page of a selected place asked for and given back, and the File page's text picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/reference_host.h"
#include "platform/win32/window.h"
#include "platform/win32/winuser.h"
#include "sdk/services/app.h"
#include "sdk/services/file_page.h"
#include "sdk/services/places.h"
#include "tests/support/host_services.h"

namespace {

using nf::host::ReferenceHost;

// A plug-in's page callbacks: a static window under the host's, and a log of what was given back.
std::vector<HWND> g_destroyed;
// The context is the wide string a test passed to Add, and it becomes the window's text, which is
// how "page a" gets into the snapshot. The style is WS_CHILD without WS_VISIBLE, so the page
// starts hidden and showing it is left to the host.
HWND CreatePage(HWND parent, void* context) {
  return CreateWindowExW(0, WC_STATICW, static_cast<const char16_t*>(context), WS_CHILD, 0, 0, 10, 10, parent,
                         nullptr, nullptr, nullptr);
}
// The handle is logged before the window goes. Tests compare it only as a value afterwards, to
// tell which page was given back and how often.
void DestroyPage(HWND page) {
  g_destroyed.push_back(page);
  DestroyWindow(page);
}

class FilePages : public ::testing::Test {
 protected:
  // The log is a global because the callbacks are plain functions, so it outlives each fixture and
  // has to be emptied for the next test.
  void SetUp() override { g_destroyed.clear(); }
  HostFilePageSection Section(HostFilePage page, const char* name) {
    return HostServiceOf<HostFilePageFindSection>(host)(page, name);
  }
  // The const_cast is needed because the service takes an untyped, non-const context; CreatePage
  // casts it back to const and only reads it. Title and icon are the same for each place, so tests
  // tell places apart by key and context.
  void Add(HostFilePageSection section, const char* key, const char16_t* context) {
    HostServiceOf<HostPlaceAdd>(host)(section, key, &CreatePage, &DestroyPage, const_cast<char16_t*>(context), u"Title",
                                      u"icon_24", -1);
  }
  // Gives a reference into the host's own frame record, so calling it again after a service call
  // reads the current state, not a copy.
  HostFilePageRec& Page(size_t frame) { return host.documents().Frame(host.documents().FrameAt(frame))->filePage; }

  ReferenceHost host;
};

TEST_F(FilePages, EachFrameHasTheTwoSectionsByName) {
  host.documents().MakeFrame();
  // One MakeFrame gives a count of two, because the host starts with a frame of its own. Valid
  // indexes are therefore 0 and 1, and index 2 below gives null.
  ASSERT_EQ(HostServiceOf<HostAppGetFrameCount>(host)(), 2);
  HostFilePage second = HostServiceOf<HostAppGetFilePage>(host)(HostServiceOf<HostAppGetFrame>(host)(1));
  HostFilePage first = HostServiceOf<HostAppGetFilePage>(host)(HostServiceOf<HostAppGetFrame>(host)(0));
  EXPECT_NE(first, second);
  EXPECT_EQ(HostServiceOf<HostAppGetFrame>(host)(2), nullptr);
  for (HostFilePage page : {first, second}) {
    EXPECT_NE(Section(page, "File_Main_FilePageOpen"), nullptr);
    EXPECT_NE(Section(page, "File_Main_FilePageSaveAs"), nullptr);
    EXPECT_EQ(Section(page, "File_Main_FilePageopen"), nullptr) << "names match exactly";
  }
  // The same name on two pages leads to two sections, so a place added to one frame's section
  // isn't added to the other's.
  EXPECT_NE(Section(first, "File_Main_FilePageOpen"), Section(second, "File_Main_FilePageOpen"));
  EXPECT_EQ(host.filePages().Misuses(), 0);
}

TEST_F(FilePages, ARemovedPlaceGivesItsShownPageBackFirst) {
  HostFilePage page = HostServiceOf<HostAppGetFilePage>(host)(nullptr);
  HostFilePageSection open = Section(page, "File_Main_FilePageOpen");
  Add(open, "Google_a@x.com", u"page a");
  Add(open, "Google_b@x.com", u"page b");
  // The second add under a listed key is refused: the count stays at 2 places below, and the page
  // shown still says "page a", not "again".
  Add(open, "Google_a@x.com", u"again");
  EXPECT_EQ(host.filePages().Misuses(), 1) << "a key listed already";
  EXPECT_NE(HostServiceOf<HostPlaceExists>(host)(open, "Google_a@x.com"), 0);
  EXPECT_EQ(HostServiceOf<HostPlaceExists>(host)(Section(page, "File_Main_FilePageSaveAs"), "Google_a@x.com"), 0);
  HostServiceOf<HostPlaceSetAttr15>(host)(open, "Google_a@x.com", 1);
  HostServiceOf<HostPlaceRefresh>(host)(open);

  ASSERT_TRUE(host.filePages().Select(Page(0), 0, "Google_a@x.com"));
  // Kept in a local because removing the place clears shownPage, and the handle is needed to check
  // which page was given back.
  HWND shown = Page(0).shownPage;
  ASSERT_TRUE(IsWindow(shown));
  EXPECT_EQ(GetParent(shown), Page(0).window);
  EXPECT_TRUE(IsWindowVisible(shown));
  const std::string picture = host.filePages().Snapshot(Page(0));
  // Lines starting with "  | " picture the page's windows. Cutting at the first one lets the list
  // of sections be compared exactly.
  EXPECT_EQ(picture.substr(0, picture.find("  | ")),
            "File page of frame 1\n"
            "  section File_Main_FilePageOpen (2 places, refreshed 1)\n"
            "    place Google_a@x.com \"Title\" icon=icon_24 attr15=1 selected\n"
            "    place Google_b@x.com \"Title\" icon=icon_24 attr15=0\n"
            "  section File_Main_FilePageSaveAs (0 places, refreshed 0)\n");
  EXPECT_NE(picture.find("  | static 0 \"page a\"\n"), std::string::npos) << picture;

  HostServiceOf<HostPlaceRemove>(host)(open, "Google_a@x.com");
  EXPECT_EQ(g_destroyed, std::vector<HWND>{shown});
  EXPECT_EQ(Page(0).shownPage, nullptr);
  EXPECT_EQ(HostServiceOf<HostPlaceExists>(host)(open, "Google_a@x.com"), 0);
  EXPECT_FALSE(host.filePages().Select(Page(0), 0, "Google_a@x.com"));
  EXPECT_NE(host.filePages().Snapshot(Page(0)).find("no place selected"), std::string::npos);
}

TEST_F(FilePages, SelectingAnotherPlaceGivesThePreviousPageBack) {
  HostFilePageSection open = Section(HostServiceOf<HostAppGetFilePage>(host)(nullptr), "File_Main_FilePageOpen");
  Add(open, "Google_a@x.com", u"page a");
  Add(open, "Google_b@x.com", u"page b");
  ASSERT_TRUE(host.filePages().Select(Page(0), 0, "Google_a@x.com"));
  HWND first = Page(0).shownPage;
  ASSERT_TRUE(host.filePages().Select(Page(0), 0, "Google_b@x.com"));
  EXPECT_EQ(g_destroyed, std::vector<HWND>{first});
  EXPECT_EQ(host.filePages().PagesCreated(), 2);
  // Selecting b gave back a's page only. HideAll gives back b's as well, so two pages created are
  // matched by two destroyed.
  host.filePages().HideAll();
  EXPECT_EQ(host.filePages().PagesDestroyed(), 2);
}

}  // namespace
