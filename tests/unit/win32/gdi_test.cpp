// Device contexts, DPI, text metrics, icons and image lists.
#include <gtest/gtest.h>

#include "platform/classlib/afxwin.h"
#include "platform/win32/winuser.h"
#include "tests/unit/win32/test_dialog.h"

namespace {

// Puts back 96 whatever the DPI was before, so scopes must not be nested: an inner one would leave
// the rest of the outer block at 96.
struct DpiScope {
  explicit DpiScope(int dpi) { nf::SetScreenDpi(dpi); }
  ~DpiScope() { nf::SetScreenDpi(96); }
};

TEST(Dpi, DialogUnitsFollowTheScreenDpi) {
  test::UseTestResources();
  test::ScriptedUser user;
  struct Case {
    int dpi;
    SIZE units;
    LONG listLeft;
  };
  // The list sits at x = 90 in the dialog template, and a horizontal dialog unit is a quarter of
  // the base width: 90 * 7 / 4 = 157.5 becomes 158, and 90 * 11 / 4 = 247.5 becomes 248.
  for (Case c : {Case{96, {7, 15}, 158}, Case{144, {11, 23}, 248}}) {
    DpiScope scope(c.dpi);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), c.dpi);
    ReleaseDC(nullptr, screen);
    test::CTestDialog dialog;
    // Queued before DoModal, which does not return until the dialog ends; the step runs from
    // inside it, while c is still in scope.
    user.steps.push_back([&](const nf::UiWait& wait) {
      const SIZE units = nf::DialogBaseUnits(wait.window);
      EXPECT_EQ(units.cx, c.units.cx);
      EXPECT_EQ(units.cy, c.units.cy);
      RECT list{};
      GetWindowRect(GetDlgItem(wait.window, test::kListId), &list);
      // GetWindowRect gives screen coordinates, so the rectangle is mapped as two points into the
      // dialog's client area, where template positions are measured.
      MapWindowPoints(nullptr, wait.window, reinterpret_cast<POINT*>(&list), 2);
      EXPECT_EQ(list.left, c.listLeft);
      PostMessageW(wait.window, WM_CLOSE, 0, 0);
    });
    dialog.DoModal();
  }
  EXPECT_EQ(nf::OpenDeviceContextCount(), 0);
}

TEST(Gdi, TextExtentsUseTheSelectedFont) {
  LOGFONTW font{};
  font.lfHeight = -12;
  HFONT small = CreateFontIndirectW(&font);
  font.lfHeight = -24;
  HFONT large = CreateFontIndirectW(&font);
  HDC dc = GetDC(nullptr);
  SIZE a{}, b{};
  SelectObject(dc, small);
  GetTextExtentPoint32W(dc, u"Wil", 3, &a);
  SelectObject(dc, large);
  GetTextExtentPoint32W(dc, u"Wil", 3, &b);
  // A negative lfHeight sets the character height without internal leading, which is why 12 gives
  // a line of 15. Widths are rounded per letter: doubling the height takes a narrow letter from 3
  // to 7, and the whole text from 13 to 28.
  EXPECT_EQ(a.cx, 7 + 3 + 3);
  EXPECT_EQ(a.cy, 15);
  EXPECT_EQ(b.cx, 14 + 7 + 7);
  const int saved = SaveDC(dc);
  SetTextColor(dc, 0x333333);
  RestoreDC(dc, saved);
  EXPECT_EQ(GetTextColor(dc), 0u);
  ReleaseDC(nullptr, dc);
  // Counted after the DC is released, since a font still selected into a DC cannot be deleted;
  // only the two deletions below move the number.
  const int before = nf::LiveGdiObjectCount();
  DeleteObject(small);
  DeleteObject(large);
  EXPECT_EQ(nf::LiveGdiObjectCount(), before - 2);
}

TEST(Icons, SharedIconsAreNotOwnedAndOwnedOnesAreCounted) {
  HICON info = LoadIconW(nullptr, IDI_INFORMATION);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(LoadIconW(nullptr, IDI_INFORMATION), info);
  // The address of a local serves as a module handle that has no icon 4009.
  EXPECT_EQ(LoadIconW(reinterpret_cast<HINSTANCE>(&info), MAKEINTRESOURCEW(4009)), nullptr);
  const int before = nf::LiveIconCount();
  HICON made = nf::CreateLabelledIcon(16, 16, u".pdf");
  EXPECT_EQ(nf::LiveIconCount(), before + 1);
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 0, 8));
  EXPECT_EQ(images.Add(made), 0);
  EXPECT_EQ(images.Add(info), 1);
  // The image list holds its own copies, so its count stays at 2 after both icons are destroyed.
  EXPECT_TRUE(DestroyIcon(made));
  EXPECT_TRUE(DestroyIcon(info));  // shared: nothing happens
  EXPECT_EQ(nf::LiveIconCount(), before);
  EXPECT_EQ(images.GetImageCount(), 2);
  CBitmap strip;
  strip.CreateBitmap(48, 16, 1, 32, nullptr);
  // A strip is cut into images of the list's width: 48 / 16 = 3 are added, the first at index 2,
  // making 5.
  EXPECT_EQ(images.Add(&strip, RGB(255, 255, 255)), 2);
  EXPECT_EQ(images.GetImageCount(), 5);
}

TEST(Cursors, TheWaitCursorIsSetAndThePreviousOneComesBack) {
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  HCURSOR old = SetCursor(wait);
  EXPECT_EQ(nf::SystemCursorId(GetCursor()), 32514);
  SetCursor(old);
  EXPECT_EQ(GetCursor(), old);
}

}  // namespace
