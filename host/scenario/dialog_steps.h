// The user's steps on dialogs, handed to the host's UI driver. The browse dialog's steps are dialog steps
// addressed to its window and controls as a person sees them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/scenario/scenario.h"
#include "host/ui_driver.h"

namespace nf::host::scenario {

// The browse dialog and its controls.
inline constexpr int kBrowseDialogId = 107;
inline constexpr int kBrowseAccountTreeId = 1003;
inline constexpr int kBrowseFileListId = 3009;
inline constexpr int kBrowseFileTypeComboId = 3012;
inline constexpr int kBrowseFileNameEditId = 3014;  // Save As only
inline constexpr int kBrowseConfirmId = 1;  // IDOK: "Open" or "Save"
inline constexpr int kBrowseCancelId = 2;   // IDCANCEL
// The first column of the row that goes up one folder.
inline constexpr const char* kBrowseParentRowText = "..parent folder";

// What a queued step reports back when its window waits.
struct DialogStepHooks {
  std::function<void(HWND)> snapshot;                      // a picture of the dialog into the transcript
  std::function<void(const std::string& why)> rowsDiffer;  // an "expect rows" that did not hold
};

// Queues the step on the driver; it is taken when its dialog next waits.
void QueueDialogStep(const DialogStep& step, UiDriver& driver, const DialogStepHooks& hooks);

// The first column of a list view's rows, top to bottom.
[[nodiscard]] std::vector<std::u16string> ListViewRowTexts(HWND list);
// Empty when the dialog's list shows exactly these rows in this order; else what it shows.
[[nodiscard]] std::string CompareListRows(HWND dialog, int listId, const std::vector<std::string>& expected);

}  // namespace nf::host::scenario
