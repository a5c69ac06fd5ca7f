// The user of a headless session. Whenever a modal dialog, a message box, a credential prompt or a
// menu waits with nothing left in the queue, the window layer asks the installed driver for the next
// user action instead of blocking. The reference host installs its scripted driver; tests may install
// their own. Without a driver, or when the driver has nothing left, modal windows are closed as a
// cancel and menus dismissed, and each such close is recorded, so nothing can hang.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace nf {

enum class UiWaitKind {
  kDialog,            // a modal dialog of a template (templateId) or made directly
  kMessageBox,        // a message box (a dialog of kind "MessageBox")
  kCredentialPrompt,  // a credential prompt (a dialog of kind "CredentialPrompt")
  kMenu,              // a tracked pop-up menu
  kIdle,              // GetMessageW with an empty queue, outside any modal loop
};

// What waits for the user.
struct UiWait {
  UiWaitKind kind = UiWaitKind::kDialog;
  HWND window = nullptr;  // the modal window; a menu's owner; null when idle
  int templateId = 0;     // the dialog's template id, 0 for generated windows
  HMENU menu = nullptr;   // the tracked menu
  POINT point{0, 0};      // where a menu is tracked (screen)
  int depth = 0;          // nesting of modal loops, 1 for the outermost
};

class UiDriverHook {
 public:
  virtual ~UiDriverHook() = default;
  // A window waits with an empty queue: perform the next user action on it (usually through the
  // helpers of platform/win32/user_input.h, which send and post the messages a person's input makes)
  // and return true; return false when nothing is left to do.
  virtual bool NextAction(const UiWait& wait) = 0;
  // A pop-up menu is tracked: the chosen command id, or 0 to dismiss the menu.
  virtual UINT ChooseMenuCommand(const UiWait& wait) = 0;
};

// Installs the driver (null for none) and returns the previous one.
UiDriverHook* SetUiDriver(UiDriverHook* driver);
UiDriverHook* GetUiDriver();

// A window the window layer closed, or a menu it dismissed, because nobody acted on it.
struct UnattendedClose {
  UiWaitKind kind;
  int templateId;
  std::u16string windowKind;  // "Dialog", "MessageBox", "CredentialPrompt", "Menu", "Idle"
  std::u16string caption;
  std::string step;  // "WM_CLOSE", "IDCANCEL", "EndDialog", "dismissed", "WM_QUIT"
};
std::vector<UnattendedClose> UnattendedCloses();
// For drivers: a window or menu they had nothing for.
void RecordUnattendedClose(const UnattendedClose& close);
void ClearUnattendedCloses();

// The kind of a generated window ("MessageBox", "CredentialPrompt"), "Dialog" for template dialogs,
// empty for other windows.
std::u16string WindowKind(HWND window);

}  // namespace nf
