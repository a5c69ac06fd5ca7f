// The reference host's user: scripted actions reach the windows they are addressed to, and nothing
// scripted means the window is closed and the close recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/reference_host.h"
#include "platform/kernel/resources.h"
#include "platform/win32/credential_dialog.h"
#include "platform/win32/winuser.h"

namespace {

// Runs a small modal dialog against scripted user actions and checks what reached it. The actions
// are queued on the host's driver before Run, because DialogBoxParamW returns only once the dialog
// has ended. The template is registered under a module handle made from the address of g_module,
// and NameProc leaves the typed text in g_typed, where a test reads it after the dialog is gone.
// What was done, refused or closed without a script is then read from actions() and
// unscriptedCloses().
constexpr int kNameEdit = 100;
const nf::DialogItemTemplate kItems[] = {
    {.id = kNameEdit, .className = WC_EDITW, .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP, .x = 7, .y = 7, .cx = 80, .cy = 12},
    {.id = IDOK, .className = WC_BUTTONW, .text = u"OK", .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, .x = 7, .y = 24, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .className = WC_BUTTONW, .text = u"Cancel", .style = WS_VISIBLE | WS_TABSTOP, .x = 60, .y = 24, .cx = 50, .cy = 14},
};
const nf::DialogTemplate kDialog = {.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, .cx = 120, .cy = 44,
                                    .caption = u"Name", .pointSize = 9, .faceName = u"Segoe UI", .items = kItems,
                                    .itemCount = std::size(kItems)};
constexpr int kDialogId = 77;
const nf::BinaryResource kResources[] = {{RT_DIALOG, kDialogId, &kDialog, sizeof kDialog}};
// The tables point into one another, from kTable through kResources and kDialog to kItems, so all
// of them are static and outlive the registration.
const nf::ModuleResources kTable = {nullptr, 0, kResources, std::size(kResources)};
// Only the address is used, as a module handle that is not null and that nothing else shares.
int g_module = 0;
std::u16string g_typed;

// OK keeps the typed name; a nested message box asks first when the name is empty.
INT_PTR NameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // FALSE leaves the message to the default dialog handling, which in Windows turns WM_CLOSE into
  // an IDCANCEL command. A closed dialog therefore ends through the same branch as the Cancel
  // button.
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    WCHAR text[64] = {};
    // The 64 includes the terminator, so at most 63 characters are taken.
    GetDlgItemTextW(dialog, kNameEdit, text, 64);
    g_typed = text;
    // The box opens only for an empty name. Any answer but Yes returns before EndDialog, so the
    // dialog stays open for another try.
    if (g_typed.empty() && MessageBoxW(dialog, u"No name. Close anyway?", u"Name", MB_YESNO) != IDYES) return TRUE;
    EndDialog(dialog, IDOK);
  } else if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  }
  return TRUE;
}

class HostUser : public ::testing::Test {
 protected:
  void SetUp() override {
    nf::RegisterModuleResources(Module(), &kTable);
    // These records and g_typed outlive a single test, so both are emptied before the next one.
    nf::ClearUnattendedCloses();
    g_typed.clear();
  }
  void TearDown() override { nf::UnregisterModuleResources(Module()); }
  static HINSTANCE Module() { return reinterpret_cast<HINSTANCE>(&g_module); }
  INT_PTR Run() {
    return DialogBoxParamW(Module(), MAKEINTRESOURCEW(kDialogId), host.MainWindow(), NameProc, 0);
  }
  nf::host::ReferenceHost host;
  // Must stay below host: members are initialised in the order of declaration, and this reference
  // comes from it.
  nf::host::UiDriver& user = host.driver();
};

TEST_F(HostUser, ActionsReachTheirDialogAndNestedMessageBoxesTakeTheirAnswers) {
  std::string picture;
  user.ClickButton(kDialogId, IDOK);  // empty name: the box asks, and is told No
  user.AnswerMessageBox(IDNO);
  user.TypeText(kDialogId, kNameEdit, u"report.pdf");
  // The string is filled while the dialog runs, not by this call, so it has to live until Run
  // returns.
  user.Snapshot(kDialogId, &picture);
  // Enter in the edit presses the default button, so NameProc gets IDOK a second time, now with a
  // name, and no box opens.
  user.PressKey(kDialogId, kNameEdit, VK_RETURN);
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(g_typed, u"report.pdf");
  std::vector<std::string> done;
  for (const auto& action : user.actions()) done.push_back(action.description);
  // The descriptions carry bare numbers: 1 is IDOK, 7 is IDNO, 100 is kNameEdit and 13 is
  // VK_RETURN. The snapshot appears as "custom step".
  EXPECT_EQ(done, (std::vector<std::string>{"click button 1", "answer message box 7", "type text 100 \"report.pdf\"",
                                            "custom step", "press key 100 key 13"}));
  EXPECT_EQ(picture,
            "dialog 77 \"Name\" active\n  edit 100 \"report.pdf\" focus\n  button 1 \"OK\" default\n  button 2 \"Cancel\"\n");
  EXPECT_TRUE(host.driver().unscriptedCloses().empty());
  // A modal dialog disables its owner while it runs, so this shows that the owner was enabled
  // again.
  EXPECT_TRUE(IsWindowEnabled(host.MainWindow()));
}

TEST_F(HostUser, AnActionForAnotherDialogWaitsAndTheDialogIsClosed) {
  // The action is meant for dialog 78 while 77 is the one that opens, so it stays queued and does
  // not hold up the closing.
  user.ClickButton(kDialogId + 1, IDOK);
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(user.PendingDialogActions(), 1u);
  ASSERT_EQ(user.unscriptedCloses().size(), 1u);
  EXPECT_EQ(user.unscriptedCloses()[0].templateId, kDialogId);
}

TEST_F(HostUser, WhatAPersonCannotDoIsRecordedAsNotDone) {
  // No control has the id 4242. The click is used up and recorded as not done, and the script goes
  // on to CloseWindow, which ends the dialog.
  user.ClickButton(kDialogId, 4242);
  user.CloseWindow(kDialogId);
  EXPECT_EQ(Run(), IDCANCEL);
  ASSERT_EQ(user.actions().size(), 2u);
  EXPECT_EQ(user.actions()[0].description, "click button 4242");
  EXPECT_FALSE(user.actions()[0].done);
  EXPECT_TRUE(user.actions()[1].done);
}

TEST_F(HostUser, CredentialsAreGivenOrCancelledAndThePasswordIsNotRecorded) {
  // Answers are taken in the order queued: the first request gets the credentials, the second is
  // cancelled.
  user.GiveCredentials(u"alice", u"pa55", u"CORP");
  user.CancelCredentials();
  nf::CredentialDialogRequest request;
  request.owner = host.MainWindow();
  request.showDomain = true;
  nf::CredentialDialogResult given = nf::RunCredentialDialog(request);
  EXPECT_TRUE(given.accepted);
  EXPECT_EQ(given.password, u"pa55");
  EXPECT_EQ(given.domain, u"CORP");
  EXPECT_FALSE(nf::RunCredentialDialog(request).accepted);
  for (const auto& action : user.actions()) EXPECT_EQ(action.description.find("pa55"), std::string::npos);
  EXPECT_TRUE(user.unscriptedCloses().empty());
}

TEST_F(HostUser, MenusTakeTheScriptedCommandByTextAndAreDismissedOtherwise) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 32774, u"Open");
  AppendMenuW(menu, MF_STRING, 32773, u"Remove from list");
  user.ChooseMenuCommand(u"Remove from list");
  // TPM_RETURNCMD makes the call return the chosen command's id, here 32773 for the second item.
  // The next call has no scripted choice left and returns 0.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, host.MainWindow(), nullptr), 32773);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, host.MainWindow(), nullptr), 0);
  ASSERT_EQ(user.unscriptedCloses().size(), 1u);
  EXPECT_EQ(user.unscriptedCloses()[0].step, "dismissed");
  DestroyMenu(menu);
}

}  // namespace
