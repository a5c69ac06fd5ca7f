// Message boxes, credential prompts and tracked menus are driven like dialogs.
#include <gtest/gtest.h>

#include "platform/win32/credential_dialog.h"
#include "platform/win32/snapshot.h"
#include "platform/win32/user_input.h"
#include "platform/win32/window.h"
#include "platform/win32/winuser.h"
#include "tests/unit/win32/test_dialog.h"

namespace {

using test::ScriptedUser;

// The unattended closes and the message queue outlive a test, so both are emptied first. Each test
// must destroy the windows it creates, or TearDown fails.
class StandardWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    nf::ClearUnattendedCloses();
    nf::ClearMessageQueue();
  }
  void TearDown() override { EXPECT_EQ(nf::LiveWindowCount(), 0); }
  // Its constructor installs it as the UI driver before SetUp runs, and its destructor puts the
  // former driver back after TearDown.
  ScriptedUser user;
};

TEST_F(StandardWindows, AMessageBoxIsAnsweredByAButton) {
  std::string picture;
  // Runs inside MessageBoxW while the box waits. The picture has to be taken before the click,
  // which ends the box.
  user.steps.push_back([&](const nf::UiWait& wait) {
    EXPECT_EQ(wait.kind, nf::UiWaitKind::kMessageBox);
    picture = nf::SnapshotWindow(wait.window);
    nf::input::ClickButton(wait.window, IDYES);
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"Remove the account?", u"Host", MB_YESNO | MB_ICONWARNING), IDYES);
  // Ids 6 and 7 are IDYES and IDNO, 32515 is the system warning icon, and 65535 is the static id
  // -1 in 16 bits. Without an MB_DEFBUTTON flag the first button is the default.
  EXPECT_EQ(picture,
            "messagebox \"Host\" active\n"
            "  static 20 \"\"\n    icon system:32515\n"
            "  static 65535 \"Remove the account?\"\n"
            "  button 6 \"Yes\" focus default\n"
            "  button 7 \"No\"\n");
}

TEST_F(StandardWindows, AnUnansweredMessageBoxGivesItsCloseAnswer) {
  struct Case {
    UINT type;
    int answer;
  };
  // No step is queued, so the driver declines to act and the box closes by itself. The answer is
  // IDCANCEL where a Cancel button exists, IDNO for Yes/No, and IDOK when that is the only button.
  for (Case c : {Case{MB_OK, IDOK}, Case{MB_YESNO, IDNO}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNOCANCEL, IDCANCEL}}) {
    // Emptied for each case, so that exactly one entry is expected each time.
    nf::ClearUnattendedCloses();
    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.type), c.answer) << c.type;
    ASSERT_EQ(nf::UnattendedCloses().size(), 1u);
    EXPECT_EQ(nf::UnattendedCloses()[0].windowKind, u"MessageBox");
  }
}

TEST_F(StandardWindows, ACredentialPromptIsFilledInAndItsPasswordNeverShown) {
  std::string picture;
  user.steps.push_back([&](const nf::UiWait& wait) {
    EXPECT_EQ(wait.kind, nf::UiWaitKind::kCredentialPrompt);
    // The request fills in "bob" beforehand; the result is "alice" alone, so typing replaces the
    // text of the field.
    nf::input::TypeText(wait.window, nf::kCredentialUserId, u"alice");
    nf::input::TypeText(wait.window, nf::kCredentialPasswordId, u"s3cret");
    nf::input::TypeText(wait.window, nf::kCredentialDomainId, u"CORP");
    picture = nf::SnapshotWindow(wait.window);
    nf::input::ClickButton(wait.window, IDOK);
  });
  nf::CredentialDialogRequest request;
  request.caption = u"Sign in";
  request.message = u"Connecting to proxy.";
  request.user = u"bob";
  request.showDomain = true;
  nf::CredentialDialogResult result = nf::RunCredentialDialog(request);
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.user, u"alice");
  EXPECT_EQ(result.password, u"s3cret");
  EXPECT_EQ(result.domain, u"CORP");
  EXPECT_EQ(picture.find("s3cret"), std::string::npos);
  // The six characters of the password appear as six asterisks in the picture, while
  // result.password still carries the real text.
  EXPECT_NE(picture.find("edit 1002 \"******\""), std::string::npos) << picture;

  // The single step was used up by the first prompt, so this one has nobody to fill it in and
  // comes back as not accepted.
  nf::CredentialDialogResult cancelled = nf::RunCredentialDialog(request);
  EXPECT_FALSE(cancelled.accepted);
}

// An owner-drawn menu asks its owner window for each item's size through WM_MEASUREITEM and has it
// painted through WM_DRAWITEM, so the test needs a window class with this procedure.
LRESULT MenuOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    measure->itemWidth = 151;
    measure->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) + 5);
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    WCHAR text[64] = {};
    // For a menu item hwndItem holds the menu handle, not a window. The text is looked up by
    // command id, so it must stay readable after the item has been made owner-drawn.
    GetMenuStringW(reinterpret_cast<HMENU>(draw->hwndItem), draw->itemID, text, 64, MF_BYCOMMAND);
    // The offsets give the positions in the expected log: a menu opened at 40,50 draws its first
    // text at 60,55, and the following ones each an item height of 25 lower.
    TextOutW(draw->hDC, draw->rcItem.left + 20, draw->rcItem.top + 5, text, -1);
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(StandardWindows, AMenuFromATemplateIsOwnerDrawnAndTheDriverChoosesTheCommand) {
  static const nf::MenuItemTemplate kPopup[] = {
      {32774, u"Open"}, {32771, u"Unpin from list"}, {32772, u"Pin to list"}, {32773, u"Remove from list"}};
  static const nf::MenuItemTemplate kBar[] = {nf::MenuPopup(u"Popup", kPopup)};
  static const nf::MenuTemplate kMenu = nf::MakeMenuTemplate(kBar);
  WNDCLASSW cls{};
  cls.lpfnWndProc = MenuOwnerProc;
  cls.lpszClassName = u"MenuOwner";
  RegisterClassW(&cls);
  HWND owner = CreateWindowExW(0, u"MenuOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);

  HMENU menu = LoadMenuIndirectW(&kMenu);
  // TrackPopupMenu needs a popup, and the loaded menu is the bar, so its first submenu is taken.
  HMENU popup = GetSubMenu(menu, 0);
  // Works because the ids run without a gap from 32771 to 32774, in whatever order they stand. It
  // must come before the deletion: with three items left the loop would stop at 32773 and miss
  // "Open".
  for (UINT id = 32771; id < 32771 + static_cast<UINT>(GetMenuItemCount(popup)); ++id) {
    ModifyMenuW(popup, id, MF_BYCOMMAND | MF_OWNERDRAW, id, nullptr);
  }
  DeleteMenu(popup, 32772, MF_BYCOMMAND);
  // Throws away earlier drawing, so that the log compared below holds only what tracking the menu
  // draws.
  nf::TakeDrawingLog();
  // Queued beforehand because TrackPopupMenu asks for the command while it is running.
  user.menuCommands.push_back(nf::input::FindMenuCommand(popup, u"Unpin from list"));
  // TPM_RETURNCMD makes the chosen id the return value instead of sending the owner a WM_COMMAND.
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 40, 50, 0, owner, nullptr), 32771);
  EXPECT_EQ(nf::SnapshotMenu(popup),
            "item 32774 \"Open\" ownerdraw drawn\n"
            "item 32771 \"Unpin from list\" ownerdraw drawn=selected\n"
            "item 32773 \"Remove from list\" ownerdraw drawn\n");
  // Each item drawn once in its place, then the chosen one again as it is clicked.
  EXPECT_EQ(nf::TakeDrawingLog(), (std::vector<std::string>{"text 60,55 \"Open\" colour=000000 back=FFFFFF",
                                                             "text 60,80 \"Unpin from list\" colour=000000 back=FFFFFF",
                                                             "text 60,105 \"Remove from list\" colour=000000 back=FFFFFF",
                                                             "text 60,80 \"Unpin from list\" colour=000000 back=FFFFFF"}));

  // Nobody to choose: the menu is dismissed.
  nf::SetUiDriver(nullptr);
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  EXPECT_EQ(nf::UnattendedCloses().back().step, "dismissed");
  nf::SetUiDriver(&user);

  // Destroying the bar destroys its popup too, so no menu is left to count.
  DestroyMenu(menu);
  EXPECT_EQ(nf::LiveMenuCount(), 0);
  DestroyWindow(owner);
  UnregisterClassW(u"MenuOwner", nullptr);
}

}  // namespace
