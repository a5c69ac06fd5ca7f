// The reference host's user. Tests (or a scenario) give it actions in order, addressed as a person sees
// the windows: by dialog template id, control id and item text. The window layer asks it whenever a
// modal dialog, message box, credential prompt or menu waits (it is the installed nf::UiDriverHook);
// it performs the next action for that kind of window. When nothing is scripted for the waiting window,
// it leaves it to the window layer, which closes it as a cancel and records that; the driver never blocks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/win32/ui_driver.h"

namespace nf::host {

struct MessageBoxRecord {
  std::u16string text;
  std::u16string caption;
  uint32_t style = 0;
  HWND parent = nullptr;
  int answer = 0;
  bool scripted = false;  // false: nothing was scripted and the box was closed
};

// One user action on a dialog. dialogId 0 acts on whichever dialog waits.
struct DialogAction {
  enum class Kind {
    kClickButton,
    kClickRow,
    kDoubleClickRow,
    kSelectRows,
    kClickHeader,
    kClickTreeItem,
    kDoubleClickTreeItem,
    kPressKey,
    kChooseComboEntry,
    kTypeText,
    kFocus,
    kRightClickListBoxItem,
    kClose,
    kCustom,  // a test's own step inside the loop (deliver an event, take a snapshot...)
  };
  Kind kind = Kind::kCustom;
  int dialogId = 0;
  int controlId = 0;
  std::u16string text;
  std::vector<std::u16string> texts;
  UINT key = 0;
  std::function<void(HWND)> custom;
  std::string Describe() const;
};

// What the driver did, in order.
struct ActionRecord {
  std::string description;
  int dialogId;
  bool done;  // false: the person could not do it (control missing, hidden, disabled; no such item)
  // False while it runs (what it set off, such as a nested message box, is being handled).
  bool finished = true;
};

class UiDriver : public nf::UiDriverHook {
 public:
  // ---- scripting
  // The next message box is answered with this button (IDYES, IDNO, IDOK...).
  void AnswerMessageBox(int button) { messageBoxAnswers_.push_back(button); }
  void ClickButton(int dialogId, int buttonId);
  void ClickRow(int dialogId, int listId, std::u16string rowText);
  void DoubleClickRow(int dialogId, int listId, std::u16string rowText);
  void SelectRows(int dialogId, int listId, std::vector<std::u16string> rowTexts);
  void ClickHeader(int dialogId, int listId, std::u16string columnText);
  void ClickTreeItem(int dialogId, int treeId, std::u16string itemText);
  void DoubleClickTreeItem(int dialogId, int treeId, std::u16string itemText);
  void PressKey(int dialogId, int controlId, UINT virtualKey);
  void ChooseComboEntry(int dialogId, int comboId, std::u16string entryText);
  void TypeText(int dialogId, int editId, std::u16string text);
  void Focus(int dialogId, int controlId);
  void RightClickListBoxItem(int dialogId, int listBoxId, std::u16string itemText);
  void CloseWindow(int dialogId);
  void Do(int dialogId, std::function<void(HWND)> step);
  // Keeps a picture of the dialog as it is at this point of the script.
  void Snapshot(int dialogId, std::string* out);
  // The next tracked menu chooses the command with this text (or id); an empty text dismisses it.
  void ChooseMenuCommand(std::u16string text) { menuChoices_.push_back(MenuChoice{std::move(text), 0}); }
  void ChooseMenuCommand(UINT id) { menuChoices_.push_back(MenuChoice{u"", id}); }
  // The next credential prompt is filled in and accepted, or cancelled.
  void GiveCredentials(std::u16string user, std::u16string password, std::u16string domain = u"");
  void CancelCredentials();

  // ---- the hook
  bool NextAction(const nf::UiWait& wait) override;
  UINT ChooseMenuCommand(const nf::UiWait& wait) override;

  // Called by the host's message box service: a real message box, answered from the script.
  int MessageBox(const std::u16string& text, uint32_t style, const std::u16string& caption, HWND parent);

  // ---- what happened
  const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
  const std::vector<ActionRecord>& actions() const { return actions_; }
  // Windows closed and menus dismissed because nothing was scripted for them.
  std::vector<nf::UnattendedClose> unscriptedCloses() const { return nf::UnattendedCloses(); }
  size_t PendingMessageBoxAnswers() const { return messageBoxAnswers_.size(); }
  size_t PendingDialogActions() const { return dialogActions_.size(); }
  size_t PendingMenuChoices() const { return menuChoices_.size(); }
  size_t PendingCredentials() const { return credentials_.size(); }
  void ClearRecords();
  // Print each message box as it is answered, and each dialog when it first waits (nfhost).
  bool echo = false;

 private:
  struct MenuChoice {
    std::u16string text;
    UINT id;
  };
  struct Credentials {
    bool give;
    std::u16string user;
    std::u16string password;
    std::u16string domain;
  };
  void Add(DialogAction action) { dialogActions_.push_back(std::move(action)); }
  bool ActOnDialog(const nf::UiWait& wait);
  bool ActOnMessageBox(const nf::UiWait& wait);
  bool ActOnCredentialPrompt(const nf::UiWait& wait);
  void Echo(const nf::UiWait& wait);

  std::deque<int> messageBoxAnswers_;
  std::deque<DialogAction> dialogActions_;
  std::deque<MenuChoice> menuChoices_;
  std::deque<Credentials> credentials_;
  std::vector<MessageBoxRecord> messageBoxes_;
  std::vector<ActionRecord> actions_;
  std::vector<HWND> echoed_;
};

// What a box of this style gives when it is closed without a choice.
int ClosedMessageBoxAnswer(uint32_t style);

}  // namespace nf::host
