// A dialog of templates and message maps, driven as a person would through the UI driver hook.
#include <gtest/gtest.h>

#include "platform/win32/snapshot.h"
#include "platform/win32/user_input.h"
#include "platform/win32/window.h"
#include "tests/unit/win32/test_dialog.h"

namespace {

using test::CTestDialog;
using test::ScriptedUser;

// Steps are queued in `user` before DoModal(), which runs them in order whenever the dialog waits
// for input. The steps do their checks inside the loop, because the window is gone once DoModal()
// returns.
class DialogDriving : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseTestResources();
    // The log of unattended closes and the message queue outlive a test, so both are emptied;
    // otherwise entries of an earlier test would count in this one.
    nf::ClearUnattendedCloses();
    nf::ClearMessageQueue();
  }
  void TearDown() override {
    // A window that survives would be counted in the next test as well, so every test must destroy
    // what it creates.
    EXPECT_EQ(nf::LiveWindowCount(), 0) << "windows left behind";
    nf::ClearMessageQueue();
  }
  // Adds a step that acts on the waiting dialog.
  void Then(std::function<void(HWND)> act) {
    user.steps.push_back([act](const nf::UiWait& wait) { act(wait.window); });
  }
  std::string Snapshot() { return snapshot; }
  // Adds a step that keeps a picture of the dialog as it is now.
  void Picture() {
    // The picture is stored when the step runs, not when it is queued. Steps that need it must
    // come later and read the member, not a copy.
    user.steps.push_back([this](const nf::UiWait& wait) { snapshot = nf::SnapshotWindow(wait.window); });
  }
  ScriptedUser user;
  CTestDialog dialog;
  std::string snapshot;
};

TEST_F(DialogDriving, DoubleClickOnARowReachesTheHandlerWithThatRow) {
  // The last argument makes it a double click. "beta" is the second row, which the handler reports
  // as row 1.
  Then([](HWND d) { EXPECT_TRUE(nf::input::ClickListRow(d, test::kListId, u"beta", true)); });
  Then([](HWND d) { EXPECT_TRUE(nf::input::ClickButton(d, IDCANCEL)); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"double click row 1", "cancel"}));
  EXPECT_TRUE(nf::UnattendedCloses().empty());
  ASSERT_FALSE(user.waits.empty());
  EXPECT_EQ(user.waits.front().templateId, test::kTestDialogId);
  EXPECT_EQ(user.waits.front().kind, nf::UiWaitKind::kDialog);
}

TEST_F(DialogDriving, HeaderClicksSortItemDataWithTheComparatorAndMoveTheArrow) {
  Then([](HWND d) { nf::input::ClickListHeader(d, test::kListId, u"Size"); });
  Picture();
  // The image numbers show that whole rows moved: beta, the second row at the start, keeps image=1
  // though it now stands first.
  Then([this](HWND d) {
    EXPECT_EQ(snapshot.substr(snapshot.find("    columns")),
              "    columns: \"Name\" | \"Size\" ^\n"
              "    row 0: \"beta\" | \"10\" image=1\n"
              "    row 1: \"gamma\" | \"20\" image=2\n"
              "    row 2: \"alpha\" | \"30\" image=0\n"
              "  combo 3012\n    entry 0 \"All files\" selected\n    entry 1 \"PDF\"\n"
              "  edit 3014 \"\"\n  button 1 \"Open\" default\n  button 2 \"Cancel\"\n");
    nf::input::ClickListHeader(d, test::kListId, u"Size");
  });
  Picture();
  // No step closes this dialog. When the script runs out, the loop ends by itself and the result
  // is IDCANCEL.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_NE(snapshot.find("columns: \"Name\" | \"Size\" v\n    row 0: \"alpha\""), std::string::npos) << snapshot;
  // A null dialog handle is refused with false.
  EXPECT_FALSE(nf::input::ClickListHeader(nullptr, test::kListId, u"Size"));
}

TEST_F(DialogDriving, TreeClickHitTestsTheCursorBeforeTheSelectionMoves) {
  Then([](HWND d) { EXPECT_TRUE(nf::input::ClickTreeItem(d, test::kTreeId, u"child b")); });
  Picture();
  Then([](HWND d) { EXPECT_TRUE(nf::input::ClickTreeItem(d, test::kTreeId, u"root")); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_GE(dialog.events.size(), 2u);
  // The text after "selected" is empty because nothing was selected when the click was reported.
  // In the second event it is still "child b" while "root" is being clicked, so a handler has to
  // hit test the cursor to learn the new item.
  EXPECT_EQ(dialog.events[0], "tree click on child b selected ");
  EXPECT_EQ(dialog.events[1], "tree click on root selected child b");
  EXPECT_NE(snapshot.find("  tree 1003 focus\n    item \"root\" expanded image=0/0\n      item \"child a\" image=0/0\n"
                          "      item \"child b\" selected image=0/0\n"),
            std::string::npos)
      << snapshot;
}

TEST_F(DialogDriving, ComboChoiceNotifiesWithTheNewSelection) {
  // A choice notifies only after the selection has moved: the handler already reads index 1 and
  // its data 10. An entry that does not exist makes the call fail.
  Then([](HWND d) { EXPECT_TRUE(nf::input::ChooseComboEntry(d, test::kComboId, u"PDF")); });
  Then([](HWND d) { EXPECT_FALSE(nf::input::ChooseComboEntry(d, test::kComboId, u"Images")); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.events.front(), "combo 1 data 10");
}

TEST_F(DialogDriving, EnterGoesThroughPreTranslation) {
  // Enter in the list is caught before the default button sees it, so the dialog stays open. Enter
  // in the edit control goes through to OK and ends it with the typed name.
  Then([](HWND d) { nf::input::PressKey(d, test::kListId, VK_RETURN); });
  Then([](HWND d) {
    nf::input::TypeText(d, test::kEditId, u"name.pdf");
    nf::input::PressKey(d, test::kEditId, VK_RETURN);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"enter in list", "ok with name.pdf"}));
}

TEST_F(DialogDriving, ClosingTheWindowEndsTheLoopAsCancel) {
  Then([](HWND d) { EXPECT_TRUE(nf::input::CloseWindow(d)); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"cancel"}));
  // The close came from the script, so it is not logged as unattended, although the result is the
  // same IDCANCEL.
  EXPECT_TRUE(nf::UnattendedCloses().empty());
}

TEST_F(DialogDriving, WithNothingScriptedTheLoopEndsAndSaysSo) {
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(nf::UnattendedCloses().size(), 1u);
  EXPECT_EQ(nf::UnattendedCloses()[0].templateId, test::kTestDialogId);
  // One entry is enough here, since the dialog gives way to the first attempt, WM_CLOSE.
  EXPECT_EQ(nf::UnattendedCloses()[0].step, "WM_CLOSE");
  EXPECT_EQ(nf::UnattendedCloses()[0].caption, u"Test");
}

TEST_F(DialogDriving, ADialogThatRefusesToCancelIsEndedAllTheSame) {
  dialog.ignoreCancel = true;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  std::vector<std::string> steps;
  for (const auto& close : nf::UnattendedCloses()) steps.push_back(close.step);
  // The attempts grow stronger, and each one is logged: a close message, then the Cancel command,
  // then EndDialog(), which the dialog cannot refuse.
  EXPECT_EQ(steps, (std::vector<std::string>{"WM_CLOSE", "IDCANCEL", "EndDialog"}));
}

TEST_F(DialogDriving, AHiddenOrDisabledControlCannotBeUsed) {
  Then([](HWND d) {
    // The two states are made within the step, so the calls after it meet a disabled button and a
    // hidden edit control. Each must return false and leave the dialog open.
    EnableWindow(GetDlgItem(d, IDOK), FALSE);
    ShowWindow(GetDlgItem(d, test::kEditId), SW_HIDE);
    EXPECT_FALSE(nf::input::ClickButton(d, IDOK));
    EXPECT_FALSE(nf::input::TypeText(d, test::kEditId, u"x"));
    EXPECT_FALSE(nf::input::ClickListRow(d, test::kListId, u"no such row"));
    const std::string picture = nf::SnapshotWindow(d);
    EXPECT_NE(picture.find("edit 3014 \"\" hidden"), std::string::npos);
    EXPECT_NE(picture.find("button 1 \"Open\" disabled default"), std::string::npos);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DialogDriving, TheOwnerIsDisabledWhileTheDialogRuns) {
  HWND owner = CreateWindowExW(0, kDialogClass, u"Host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                               nullptr, nullptr);
  CTestDialog owned;
  // The owner has to be set before DoModal(), which disables it for the length of the loop.
  owned.m_pParentWnd = CWnd::FromHandle(owner);
  Then([&](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), d);
    EXPECT_EQ(GetParent(d), owner);
  });
  owned.DoModal();
  // After the loop the owner must take input again and be the active window, or the host would
  // seem frozen.
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // The owner was created by the test itself, and TearDown() expects no window to be left.
  DestroyWindow(owner);
}

}  // namespace
