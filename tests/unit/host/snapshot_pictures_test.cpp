// nfhost --snapshots: a window's picture is a PNG of the window's size in pixels, numbered in the order
// taken, drawn from the window tree (so what changes in the tree, such as the selected row, changes it).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "host/pictures/snapshot_pictures.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/winuser.h"
#include "tests/support/files.h"
#include "tests/support/png_size.h"
#include "tests/support/scratch_folder.h"

namespace {

// Builds a live window tree for each test, a popup holding a one-column list and a default button,
// and judges the PNG files that drawing it yields. SetUp makes the tree, the scratch folder
// receives the files, and every test makes its own picture object. Draw returns a string that is
// the path of the new file, read back for its size or its bytes, or a message when the file could
// not be written.
class SnapshotPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = CreateWindowExW(0, WC_STATICW, u"Pick a file", WS_POPUP | WS_VISIBLE, 40, 30, 420, 310, nullptr, nullptr,
                             nullptr, nullptr);
    list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 300, 200, dialog,
                           reinterpret_cast<HMENU>(3009), nullptr, nullptr);
    HWND button = CreateWindowExW(0, WC_BUTTONW, u"Open", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 320, 260, 80, 24,
                                  dialog, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    // A fatal failure here skips the test body, but TearDown still runs, so it has to cope with a
    // dialog that is null.
    ASSERT_TRUE(dialog && list && button);
    std::u16string name = u"Name";
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 200;
    column.pszText = name.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    // pszText is a writable pointer, so each row is held in a string of its own that lives until
    // the synchronous SendMessageW returns.
    for (std::u16string row : {u"a.pdf", u"b.pdf"}) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      // 99 lies past the end, where a list view appends: a.pdf becomes row 0 and b.pdf row 1, in
      // the order of the loop.
      item.iItem = 99;
      item.pszText = row.data();
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
  void TearDown() override {
    // Destroying the popup takes its child windows, the list and the button, with it.
    if (IsWindow(dialog)) DestroyWindow(dialog);
  }

  nf::test::ScratchFolder scratch;
  HWND dialog = nullptr;
  HWND list = nullptr;
};

TEST_F(SnapshotPictures, APictureHasTheWindowsSizeAndTheyAreNumberedInOrder) {
  nf::host::SnapshotPictures pictures(scratch.Sub("pictures"));
  // The number goes on from picture to picture although the names differ, so two drawings with one
  // name still get two files.
  const std::string first = pictures.Draw(dialog, "dialog-107");
  const std::string second = pictures.Draw(dialog, "file-page-1");
  EXPECT_EQ(first, scratch.Sub("pictures") + "/001-dialog-107.png");
  EXPECT_EQ(second, scratch.Sub("pictures") + "/002-file-page-1.png");
  for (const std::string& path : {first, second}) {
    const nf::test::PngSize size = nf::test::SizeOfPng(nf::test::ReadWholeFile(path));
    EXPECT_EQ(size.first, 420u) << path;
    EXPECT_EQ(size.second, 310u) << path;
  }
  // A column beside the window widens the picture by its width only.
  nf::host::PictureSide side;
  // 420 + 100 gives the 520 expected below, while the two lines of text leave the height at 310.
  side.width = 100;
  side.lines = {"Open", "> ann@example.com"};
  const nf::test::PngSize wider = nf::test::SizeOfPng(nf::test::ReadWholeFile(pictures.Draw(dialog, "file-page-2", {}, side)));
  EXPECT_EQ(wider.first, 520u);
  EXPECT_EQ(wider.second, 310u);
}

TEST_F(SnapshotPictures, TheSelectedRowIsDrawn) {
  nf::host::SnapshotPictures pictures(scratch.path());
  const std::string before = nf::test::ReadWholeFile(pictures.Draw(dialog, "dialog-107"));
  LVITEMW state{};
  // Only the bits set in stateMask change, so both fields need LVIS_SELECTED. The 1 sent with the
  // message is the row, b.pdf.
  state.state = LVIS_SELECTED;
  state.stateMask = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  const std::string after = nf::test::ReadWholeFile(pictures.Draw(dialog, "dialog-107"));
  // An empty first reading would differ from a real picture and let the next check pass without
  // comparing anything.
  ASSERT_FALSE(before.empty());
  EXPECT_NE(before, after);
  // Drawn again unchanged, the picture is the same: nothing but the tree goes into it.
  EXPECT_EQ(after, nf::test::ReadWholeFile(pictures.Draw(dialog, "dialog-107")));
}

TEST_F(SnapshotPictures, AFolderThatCannotBeWrittenIsSaid) {
  // A regular file stands where the folder should be, so no picture can be created below it. rfind
  // from position 0 tests that the returned message starts with the given words.
  const std::string file = scratch.Sub("a-file");
  std::ofstream(file) << "x";
  nf::host::SnapshotPictures pictures(file);
  EXPECT_EQ(pictures.Draw(dialog, "dialog-107").rfind("cannot write the picture ", 0), 0u);
  nf::host::SnapshotPictures none(std::nullopt);
  EXPECT_FALSE(none.enabled());
}

}  // namespace
