// Control wrappers: bound to a real child control, shown in its window's snapshot, and accounted per
// dialog; a wrapper used after its window, or released twice, is a misuse.
#include <gtest/gtest.h>

#include <string>

#include "host/reference_host.h"
#include "platform/win32/snapshot.h"
#include "platform/win32/winuser.h"
#include "sdk/services/control_wrap.h"
#include "sdk/services/label.h"
#include "tests/support/host_services.h"

namespace {

using nf::host::ReferenceHost;

// Binds wrappers to child controls of a real popup window through the host's services, then checks
// them in two places: the text snapshot of the window and the counters of the host's wrapper
// registry. The fixture brings up the host first and creates the windows in SetUp, with the host's
// main window as owner. A live count falls when a wrapper is released, not when its window is
// destroyed. Misuses add up within a test, so the expected numbers depend on the order of the
// calls.
constexpr int kBarId = 3010;
constexpr int kButtonId = 3011;

class ControlWrappers : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = CreateWindowExW(0, WC_STATICW, u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, host.MainWindow(), nullptr,
                             nullptr, nullptr);
    bar = CreateWindowExW(0, WC_STATICW, u"http://", WS_CHILD | WS_VISIBLE, 0, 0, 200, 24, dialog,
                          reinterpret_cast<HMENU>(kBarId), nullptr, nullptr);
    button = CreateWindowExW(0, WC_BUTTONW, u"Browse", WS_CHILD | WS_VISIBLE, 0, 30, 80, 24, dialog,
                             reinterpret_cast<HMENU>(kButtonId), nullptr, nullptr);
    ASSERT_TRUE(dialog && bar && button);
  }
  void TearDown() override {
    // One test destroys the dialog itself, so the handle may be dead by now. The windows go here
    // while the host, a member, still exists.
    if (IsWindow(dialog)) DestroyWindow(dialog);
  }
  // The id is the caller's claim about the control. The host compares it with the window's own id,
  // so the tests can pass a wrong one on purpose.
  HostControl Wrap(HWND control, int id, int32_t kind) { return HostServiceOf<HostControlWrap>(host)(control, id, kind, 0); }

  // Must stay above wrappers, whose initializer binds a reference into this object.
  ReferenceHost host;
  nf::host::ControlWrappers& wrappers = host.controlWrappers();
  HWND dialog = nullptr;
  HWND bar = nullptr;
  HWND button = nullptr;
};

TEST_F(ControlWrappers, ALabelKeepsWhatIsSetOnItAndShowsItUnderItsWindow) {
  HostControl label = Wrap(bar, kBarId, kHostControlLabel);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(HostServiceOf<HostLabelGetWindow>(host)(label), bar);
  HostServiceOf<HostLabelSetFontSize>(host)(label, 20, 0, 0, 0, 0);
  // The three bytes are equal, so the snapshot text reads the same in either channel order.
  HostServiceOf<HostLabelSetTextColor>(host)(label, 0x666666);
  HostServiceOf<HostLabelSetTextStyle>(host)(label, u"Introductory_text");
  HostWideString name = host.strings().NewWide(u"popup_information_24");
  HostServiceOf<HostLabelSetImageByName>(host)(label, name, 24, 24);
  // The name is destroyed before the snapshot is taken, so the label has to keep its own copy of
  // the text.
  host.strings().DestroyWide(name);

  // Matched as one string across the line break: the label's line must come directly below its
  // control's line and two spaces deeper.
  EXPECT_NE(nf::SnapshotWindow(dialog).find(
                "  static 3010 \"http://\"\n"
                "    host label: font 20 colour 666666 style \"Introductory_text\" image \"popup_information_24\" at 24x24\n"),
            std::string::npos)
      << nf::SnapshotWindow(dialog);
  // LiveIn counts the wrappers on controls below a window, LiveOn those bound to that very
  // control.
  EXPECT_EQ(wrappers.LiveIn(dialog), 1u);
  EXPECT_EQ(wrappers.LiveOn(bar), 1u);

  HostServiceOf<HostLabelRelease>(host)(label);
  EXPECT_EQ(wrappers.LiveCount(), 0u);
  EXPECT_EQ(nf::SnapshotWindow(dialog).find("host label"), std::string::npos);
  EXPECT_EQ(wrappers.Misuses(), 0);
}

TEST_F(ControlWrappers, EveryKindIsMadeOnItsOwnControlAndOtherKindsAreRefused) {
  EXPECT_NE(Wrap(button, kButtonId, kHostControlButton), nullptr);
  // A second wrapper on the same control is accepted, and a list box wrapper may sit on a button
  // window: the kind is not checked against the window class.
  EXPECT_NE(Wrap(button, kButtonId, kHostControlListBox), nullptr);
  // An unknown kind yields null but is not counted as a misuse, unlike the wrong windows below.
  EXPECT_EQ(Wrap(bar, kBarId, 5), nullptr);
  EXPECT_EQ(wrappers.LiveIn(dialog), 2u);
  EXPECT_NE(nf::SnapshotWindow(dialog).find("    host button:\n    host list box:\n"), std::string::npos);
  EXPECT_EQ(wrappers.Misuses(), 0);

  // Not the window's id, not a child, not a window: nothing is made, and the caller is told it erred.
  EXPECT_EQ(Wrap(bar, kButtonId, kHostControlLabel), nullptr);
  EXPECT_EQ(Wrap(dialog, 0, kHostControlLabel), nullptr);
  EXPECT_EQ(Wrap(reinterpret_cast<HWND>(0x7), kBarId, kHostControlLabel), nullptr);
  EXPECT_EQ(wrappers.Misuses(), 3);

  // A host without its own controls makes none.
  wrappers.offered = false;
  EXPECT_EQ(Wrap(bar, kBarId, kHostControlLabel), nullptr);
  // Refused requests are not counted as made: of the seven Wrap calls above, two succeeded.
  EXPECT_EQ(wrappers.MadeCount(), 2u);
}

TEST_F(ControlWrappers, AControlOfAPageCountsUnderThePageAndUnderItsDialog) {
  HWND page = CreateWindowExW(0, WC_STATICW, u"", WS_CHILD | WS_VISIBLE, 0, 60, 300, 100, dialog,
                              reinterpret_cast<HMENU>(106), nullptr, nullptr);
  HWND title = CreateWindowExW(0, WC_STATICW, u"Title", WS_CHILD | WS_VISIBLE, 0, 0, 200, 24, page,
                               reinterpret_cast<HMENU>(3004), nullptr, nullptr);
  ASSERT_NE(Wrap(title, 3004, kHostControlLabel), nullptr);
  ASSERT_NE(Wrap(bar, kBarId, kHostControlLabel), nullptr);
  EXPECT_EQ(wrappers.LiveIn(page), 1u);
  // The title is a grandchild of the dialog and counts through the page; with the bar that makes
  // two.
  EXPECT_EQ(wrappers.LiveIn(dialog), 2u);
  DestroyWindow(page);
  // The page's handle is dead, yet the count under it stays. It therefore cannot come from asking
  // the window system for the parent now. The title went down with the page, while the bar still
  // stands, so there is one orphan.
  EXPECT_EQ(wrappers.LiveIn(page), 1u);
  EXPECT_EQ(wrappers.OrphanedCount(), 1u);
}

TEST_F(ControlWrappers, MisusesAreCounted) {
  HostControl label = Wrap(bar, kBarId, kHostControlLabel);
  HostControl other = Wrap(button, kButtonId, kHostControlButton);
  ASSERT_TRUE(label && other);

  HostServiceOf<HostLabelSetFontSize>(host)(other, 14, 0, 0, 0, 0);  // a button is no label
  EXPECT_EQ(wrappers.Misuses(), 1);
  // The label's release refuses a button wrapper too, which takes the count from 1 to 2.
  HostServiceOf<HostLabelRelease>(host)(other);
  EXPECT_EQ(wrappers.Misuses(), 2);

  HostServiceOf<HostLabelRelease>(host)(label);
  // The first release is correct and adds nothing; the second takes the count from 2 to 3. The
  // host must still recognise a released handle to report it this way.
  HostServiceOf<HostLabelRelease>(host)(label);
  EXPECT_EQ(wrappers.Misuses(), 3);
  EXPECT_NE(wrappers.misuses().back().find("released twice"), std::string::npos);
  EXPECT_EQ(HostServiceOf<HostLabelGetWindow>(host)(label), nullptr);
  EXPECT_EQ(wrappers.Misuses(), 4);
}

TEST_F(ControlWrappers, AWrapperOutlivingItsDialogIsAnOrphanAndUsingItIsAMisuse) {
  HostControl label = Wrap(bar, kBarId, kHostControlLabel);
  ASSERT_NE(label, nullptr);
  DestroyWindow(dialog);
  EXPECT_EQ(wrappers.LiveIn(dialog), 1u);
  EXPECT_EQ(wrappers.OrphanedCount(), 1u);

  // Reading through the orphan is the misuse. The release that follows is accepted, so the count
  // stays at 1 and the orphan is gone.
  EXPECT_EQ(HostServiceOf<HostLabelGetWindow>(host)(label), nullptr);
  EXPECT_EQ(wrappers.Misuses(), 1);
  HostServiceOf<HostLabelRelease>(host)(label);  // released after its window, as a dialog object does
  EXPECT_EQ(wrappers.Misuses(), 1);
  EXPECT_EQ(wrappers.OrphanedCount(), 0u);
  EXPECT_EQ(wrappers.LiveCount(), 0u);
}

}  // namespace
