/*
 * Plays back a scripted user against waiting windows. The scripting calls only append to queues,
 * one each for dialog actions, message box answers, menu choices and credentials; nothing happens
 * until the window layer calls NextAction or ChooseMenuCommand with a wait. The matching queue
 * then gives up its front entry, which is carried out through the input helpers and logged in
 * actions_. An empty queue, or a front dialog action meant for another dialog, leaves the wait
 * unanswered. MessageBox shows a real box and learns from the answer queue whether the script
 * replied.
 */
#include "host/ui_driver.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/utf.h"
#include "platform/win32/credential_dialog.h"
#include "platform/win32/message_box.h"
#include "platform/win32/snapshot.h"
#include "platform/win32/user_input.h"
#include "platform/win32/window.h"

namespace nf::host {

// The mask strips icon, default-button and modality bits, so MB_YESNO combined with an icon flag
// still gives IDNO. Styles without a case of their own, such as MB_OKCANCEL, MB_YESNOCANCEL and
// MB_RETRYCANCEL, have a Cancel button and fall to the default.
int ClosedMessageBoxAnswer(uint32_t style) {
  switch (style & MB_TYPEMASK) {
    case MB_OK:
      return IDOK;
    case MB_YESNO:
      return IDNO;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    default:
      return IDCANCEL;
  }
}

// Builds the log line from whichever fields are set; zero ids, empty texts and a zero key are left
// out. A row click on control 5 with text abc reads: click row 5 "abc".
std::string DialogAction::Describe() const {
  // Indexed by the numeric value of Kind, so the order and number of entries must match the enum
  // in the header. A kind added there without a name here would read the wrong entry or run past
  // the end.
  static const char* kNames[] = {"click button",    "click row",        "double-click row", "select rows",
                                 "click header",    "click tree item",  "double-click tree item",
                                 "press key",       "choose combo entry", "type text",      "focus",
                                 "right-click list box item", "close", "custom step"};
  std::string out = kNames[static_cast<int>(kind)];
  if (controlId) out += " " + std::to_string(controlId);
  if (!text.empty()) out += " \"" + Utf16ToUtf8(text) + "\"";
  for (const auto& t : texts) out += " \"" + Utf16ToUtf8(t) + "\"";
  if (key) out += " key " + std::to_string(key);
  return out;
}

namespace {
DialogAction Make(DialogAction::Kind kind, int dialogId, int controlId, std::u16string text = u"") {
  DialogAction a;
  a.kind = kind;
  a.dialogId = dialogId;
  a.controlId = controlId;
  a.text = std::move(text);
  return a;
}

// Carries out one action on the window that is waiting, and gives back whether the input helper
// managed it. The dialog id has already been matched by ActOnDialog and is not looked at here.
bool Perform(const DialogAction& a, HWND dialog) {
  using K = DialogAction::Kind;
  namespace in = nf::input;
  switch (a.kind) {
    case K::kClickButton:
      return in::ClickButton(dialog, a.controlId);
    case K::kClickRow:
      return in::ClickListRow(dialog, a.controlId, a.text);
    case K::kDoubleClickRow:
      return in::ClickListRow(dialog, a.controlId, a.text, true);
    case K::kSelectRows:
      return in::SelectListRows(dialog, a.controlId, a.texts);
    case K::kClickHeader:
      return in::ClickListHeader(dialog, a.controlId, a.text);
    case K::kClickTreeItem:
      return in::ClickTreeItem(dialog, a.controlId, a.text);
    case K::kDoubleClickTreeItem:
      return in::ClickTreeItem(dialog, a.controlId, a.text, true);
    case K::kPressKey:
      return in::PressKey(dialog, a.controlId, a.key);
    case K::kChooseComboEntry:
      return in::ChooseComboEntry(dialog, a.controlId, a.text);
    case K::kTypeText:
      return in::TypeText(dialog, a.controlId, a.text);
    case K::kFocus:
      return in::FocusControl(dialog, a.controlId);
    case K::kRightClickListBoxItem:
      return in::RightClickListBoxItem(dialog, a.controlId, a.text);
    case K::kClose:
      return in::CloseWindow(dialog);
    case K::kCustom:
      // A custom step has no result of its own, so it counts as done even when the function is
      // empty; calling an empty std::function would throw.
      if (a.custom) a.custom(dialog);
      return true;
  }
  return false;
}
}  // namespace

void UiDriver::ClickButton(int dialogId, int buttonId) { Add(Make(DialogAction::Kind::kClickButton, dialogId, buttonId)); }
void UiDriver::ClickRow(int dialogId, int listId, std::u16string rowText) {
  Add(Make(DialogAction::Kind::kClickRow, dialogId, listId, std::move(rowText)));
}
void UiDriver::DoubleClickRow(int dialogId, int listId, std::u16string rowText) {
  Add(Make(DialogAction::Kind::kDoubleClickRow, dialogId, listId, std::move(rowText)));
}
void UiDriver::SelectRows(int dialogId, int listId, std::vector<std::u16string> rowTexts) {
  DialogAction a = Make(DialogAction::Kind::kSelectRows, dialogId, listId);
  a.texts = std::move(rowTexts);
  Add(std::move(a));
}
void UiDriver::ClickHeader(int dialogId, int listId, std::u16string columnText) {
  Add(Make(DialogAction::Kind::kClickHeader, dialogId, listId, std::move(columnText)));
}
void UiDriver::ClickTreeItem(int dialogId, int treeId, std::u16string itemText) {
  Add(Make(DialogAction::Kind::kClickTreeItem, dialogId, treeId, std::move(itemText)));
}
void UiDriver::DoubleClickTreeItem(int dialogId, int treeId, std::u16string itemText) {
  Add(Make(DialogAction::Kind::kDoubleClickTreeItem, dialogId, treeId, std::move(itemText)));
}
void UiDriver::PressKey(int dialogId, int controlId, UINT virtualKey) {
  DialogAction a = Make(DialogAction::Kind::kPressKey, dialogId, controlId);
  a.key = virtualKey;
  Add(std::move(a));
}
void UiDriver::ChooseComboEntry(int dialogId, int comboId, std::u16string entryText) {
  Add(Make(DialogAction::Kind::kChooseComboEntry, dialogId, comboId, std::move(entryText)));
}
void UiDriver::TypeText(int dialogId, int editId, std::u16string text) {
  Add(Make(DialogAction::Kind::kTypeText, dialogId, editId, std::move(text)));
}
void UiDriver::Focus(int dialogId, int controlId) { Add(Make(DialogAction::Kind::kFocus, dialogId, controlId)); }
void UiDriver::RightClickListBoxItem(int dialogId, int listBoxId, std::u16string itemText) {
  Add(Make(DialogAction::Kind::kRightClickListBoxItem, dialogId, listBoxId, std::move(itemText)));
}
void UiDriver::CloseWindow(int dialogId) { Add(Make(DialogAction::Kind::kClose, dialogId, 0)); }
// Queued with the other dialog actions, so the step runs in script order, on the thread that calls
// NextAction, and receives the window that was waiting.
void UiDriver::Do(int dialogId, std::function<void(HWND)> step) {
  DialogAction a = Make(DialogAction::Kind::kCustom, dialogId, 0);
  a.custom = std::move(step);
  Add(std::move(a));
}
void UiDriver::Snapshot(int dialogId, std::string* out) {
  // The text is written when the step is reached, not when it is scripted, so out must stay valid
  // until then.
  Do(dialogId, [out](HWND dialog) { *out = nf::SnapshotWindow(dialog); });
}

void UiDriver::GiveCredentials(std::u16string user, std::u16string password, std::u16string domain) {
  credentials_.push_back(Credentials{true, std::move(user), std::move(password), std::move(domain)});
}
// Shares the queue with GiveCredentials, so accepted and cancelled prompts are consumed in the
// order they were scripted.
void UiDriver::CancelCredentials() { credentials_.push_back(Credentials{false, u"", u"", u""}); }

// True means a scripted entry was used up, even if it could not be carried out; false leaves the
// window to the caller. Menus do not come through here but through ChooseMenuCommand.
bool UiDriver::NextAction(const nf::UiWait& wait) {
  Echo(wait);
  switch (wait.kind) {
    case nf::UiWaitKind::kDialog:
      return ActOnDialog(wait);
    case nf::UiWaitKind::kMessageBox:
      return ActOnMessageBox(wait);
    case nf::UiWaitKind::kCredentialPrompt:
      return ActOnCredentialPrompt(wait);
    default:
      return false;
  }
}

bool UiDriver::ActOnDialog(const nf::UiWait& wait) {
  // An action meant for another dialog stays for it; this one is left to close.
  if (dialogActions_.empty()) return false;
  const DialogAction& next = dialogActions_.front();
  // Only the front action is considered, so an action for another dialog also holds back
  // everything queued behind it. An id of 0 matches whichever dialog waits.
  if (next.dialogId && next.dialogId != wait.templateId) return false;
  // Taken off the queue before it runs, because the action may open another dialog whose wait
  // re-enters this function and must find the following action at the front.
  DialogAction action = std::move(dialogActions_.front());
  dialogActions_.pop_front();
  // Recorded before it runs: what it sets off (a nested message box) comes after it.
  const size_t index = actions_.size();
  actions_.push_back(ActionRecord{action.Describe(), wait.templateId, false, false});
  const bool done = Perform(action, wait.window);
  // Reached by index, since nested actions may have grown the vector and moved its elements, which
  // would leave a reference dangling.
  actions_[index].done = done;
  actions_[index].finished = true;
  // A failed action is still consumed: it shows as not done in the record and is not tried again.
  return true;
}

bool UiDriver::ActOnMessageBox(const nf::UiWait& wait) {
  if (messageBoxAnswers_.empty()) return false;
  const int button = messageBoxAnswers_.front();
  // The shrinking of this queue is what tells MessageBox that the box was answered by the script.
  messageBoxAnswers_.pop_front();
  const bool done = nf::input::ClickButton(wait.window, button);
  actions_.push_back(ActionRecord{"answer message box " + std::to_string(button), 0, done});
  return true;
}

bool UiDriver::ActOnCredentialPrompt(const nf::UiWait& wait) {
  if (credentials_.empty()) return false;
  Credentials c = std::move(credentials_.front());
  credentials_.pop_front();
  bool done = true;
  if (c.give) {
    // The chain stops at the first field that cannot be typed into, and OK is then not pressed.
    done = nf::input::TypeText(wait.window, nf::kCredentialUserId, c.user) &&
           nf::input::TypeText(wait.window, nf::kCredentialPasswordId, c.password);
    // An empty domain leaves the field as the prompt presented it.
    if (!c.domain.empty()) done = done && nf::input::TypeText(wait.window, nf::kCredentialDomainId, c.domain);
    done = done && nf::input::ClickButton(wait.window, IDOK);
  } else {
    done = nf::input::ClickButton(wait.window, IDCANCEL);
  }
  // The password itself is never recorded.
  actions_.push_back(ActionRecord{c.give ? "give credentials for " + Utf16ToUtf8(c.user) : "cancel credentials", 0, done});
  return true;
}

// Gives back the command id to run, or 0 for none. With no choice queued, the dismissal is
// recorded as unattended instead of as an action.
UINT UiDriver::ChooseMenuCommand(const nf::UiWait& wait) {
  if (menuChoices_.empty()) {
    nf::RecordUnattendedClose(nf::UnattendedClose{nf::UiWaitKind::kMenu, 0, u"Menu", u"", "dismissed"});
    return 0;
  }
  MenuChoice choice = std::move(menuChoices_.front());
  menuChoices_.pop_front();
  // A nonzero id wins and skips the lookup by text. With neither id nor text, the choice is a
  // deliberate dismissal and gives 0.
  const UINT command = choice.id ? choice.id : (choice.text.empty() ? 0 : nf::input::FindMenuCommand(wait.menu, choice.text));
  actions_.push_back(ActionRecord{"choose menu command " + (choice.id ? std::to_string(choice.id) : Utf16ToUtf8(choice.text)),
                                  0, command != 0 || choice.text.empty()});
  return command;
}

int UiDriver::MessageBox(const std::u16string& text, uint32_t style, const std::u16string& caption, HWND parent) {
  MessageBoxRecord record{text, caption, style, parent, 0, false};
  const size_t answersBefore = messageBoxAnswers_.size();
  // A parent that is no longer a window is replaced by none, because MessageBoxW fails on an
  // invalid owner. The record keeps the handle as it was passed.
  record.answer = MessageBoxW(IsWindow(parent) ? parent : nullptr, text.c_str(), caption.c_str(), style);
  record.scripted = messageBoxAnswers_.size() < answersBefore;
  // Without a scripted answer, the result comes from the style alone and whatever MessageBoxW
  // returned is dropped.
  if (!record.scripted) record.answer = ClosedMessageBoxAnswer(style);
  if (echo) {
    std::fprintf(stderr, "[message box] %s: %s -> %d%s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str(),
                 record.answer, record.scripted ? "" : " (closed)");
  }
  messageBoxes_.push_back(record);
  return record.answer;
}

void UiDriver::Echo(const nf::UiWait& wait) {
  // Message boxes are left out because MessageBox prints them itself, together with their answer.
  if (!echo || wait.kind == nf::UiWaitKind::kMessageBox || !wait.window) return;
  // NextAction may be called many times for one window, so each handle is printed just once, in
  // its state before the first action.
  if (std::find(echoed_.begin(), echoed_.end(), wait.window) != echoed_.end()) return;
  echoed_.push_back(wait.window);
  std::fprintf(stderr, "[window]\n%s", nf::SnapshotWindow(wait.window).c_str());
}

// Clears what happened, not what is still to come: queued script entries stay, and so does the
// list of windows already echoed.
void UiDriver::ClearRecords() {
  messageBoxes_.clear();
  actions_.clear();
  nf::ClearUnattendedCloses();
}

}  // namespace nf::host
