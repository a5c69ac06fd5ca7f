// The host's world on its own: its main window, the active frame's File page, the cursor it shows, and
// the files it holds open.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/host_world.h"
#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "platform/win32/window.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::host::HostWorld;

TEST(HostWorld, TheMainWindowIsShownWithTheTitleAndClosedWithTheWorld) {
  // Declared outside the block so that the handle can still be tested once the world has been
  // destroyed at the block's end.
  HWND main = nullptr;
  {
    HostWorld world(u"Kavro Orrinview");
    main = world.MainWindow();
    ASSERT_TRUE(IsWindow(main));
    EXPECT_TRUE(IsWindowVisible(main));
    char16_t title[64] = {};
    GetWindowTextW(main, title, 64);
    EXPECT_EQ(std::u16string(title), u"Kavro Orrinview");
  }
  EXPECT_FALSE(IsWindow(main));
}

TEST(HostWorld, TheCursorIsTheKindLastShown) {
  HostWorld world(u"Host");
  EXPECT_EQ(world.cursorKind(), 0);
  world.ShowCursor(9);
  // Going back to 0 makes the current kind equal to the starting one, so only the history proves
  // that both calls were taken. The starting 0 is not part of it.
  world.ShowCursor(0);
  EXPECT_EQ(world.cursorKind(), 0);
  EXPECT_EQ(world.cursorHistory(), (std::vector<int32_t>{9, 0}));
}

TEST(HostWorld, AFileHeldOpenCannotBeDeletedUntilReleasedOrTheWorldEnds) {
  nf::test::ScratchFolder scratch;
  const std::u16string released = nf::Utf8ToUtf16(scratch.Sub("released.pdf"));
  const std::u16string kept = nf::Utf8ToUtf16(scratch.Sub("kept.pdf"));
  // Each temporary stream closes its file at the end of the statement, so afterwards the world's
  // own hold is what makes a delete fail.
  for (const std::u16string& path : {released, kept}) std::ofstream(nf::Utf16ToUtf8(path)) << "document";
  {
    HostWorld world(u"Host");
    world.HoldFileOpen(released);
    world.HoldFileOpen(kept);
    EXPECT_FALSE(DeleteFileW(released.c_str()));
    EXPECT_TRUE(world.ReleaseFile(released));
    // One hold allows one release; a second finds nothing to release and says so.
    EXPECT_FALSE(world.ReleaseFile(released));
    EXPECT_TRUE(DeleteFileW(released.c_str()));
    EXPECT_FALSE(DeleteFileW(kept.c_str()));
  }
  // This file was never released by hand, so the delete succeeds only because the world's end let
  // go of it.
  EXPECT_TRUE(DeleteFileW(kept.c_str()));
}

}  // namespace
