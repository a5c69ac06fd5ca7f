/*
 * Turns one scripted dialog step into an action on the UI driver, addressed by dialog and control
 * id. Snapshots and row checks become callbacks that inspect the waiting window and report through
 * the hooks, while the other steps map to the driver's own clicks, keys and typing. Row checks
 * read the list view's first column back through window messages and compare it as UTF-8.
 */
#include "host/scenario/dialog_steps.h"

#include "platform/base/utf.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/dialog.h"
#include "platform/win32/winuser.h"

namespace nf::host::scenario {
namespace {

// Long enough for any title Drive allows, with room to see that one was cut.
constexpr int kRowTextMax = 1024;

// Rows a and b come out as "a" "b", each quoted so that spaces inside a row stay visible.
std::string Quoted(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += (out.empty() ? "\"" : " \"") + text + "\"";
  return out.empty() ? "no rows" : out;
}

}  // namespace

void QueueDialogStep(const DialogStep& step, UiDriver& d, const DialogStepHooks& hooks) {
  using K = DialogAction::Kind;
  const int id = step.dialogId;
  // Snapshots and row checks are told by their flags, not by kind, so both must return before the
  // switch.
  if (step.snapshot) {
    d.Do(id, [snapshot = hooks.snapshot](HWND window) {
      if (snapshot) snapshot(window);
    });
    return;
  }
  if (step.checkRows) {
    // The callback runs after this function has returned, so it takes copies of the id, the rows
    // and the hook.
    d.Do(id, [controlId = step.controlId, rows = step.texts, differ = hooks.rowsDiffer](HWND window) {
      std::string why = CompareListRows(window, controlId, rows);
      if (!why.empty() && differ) differ(why);
    });
    return;
  }
  auto wide = [](const std::string& text) { return Utf8ToUtf16(text); };
  switch (step.kind) {
    case K::kClickButton: d.ClickButton(id, step.controlId); break;
    case K::kClickRow: d.ClickRow(id, step.controlId, wide(step.text)); break;
    case K::kDoubleClickRow: d.DoubleClickRow(id, step.controlId, wide(step.text)); break;
    case K::kSelectRows: {
      std::vector<std::u16string> rows;
      for (const std::string& row : step.texts) rows.push_back(wide(row));
      d.SelectRows(id, step.controlId, std::move(rows));
      break;
    }
    case K::kClickHeader: d.ClickHeader(id, step.controlId, wide(step.text)); break;
    case K::kClickTreeItem: d.ClickTreeItem(id, step.controlId, wide(step.text)); break;
    case K::kDoubleClickTreeItem: d.DoubleClickTreeItem(id, step.controlId, wide(step.text)); break;
    case K::kPressKey: d.PressKey(id, step.controlId, step.key); break;
    case K::kChooseComboEntry: d.ChooseComboEntry(id, step.controlId, wide(step.text)); break;
    case K::kTypeText: d.TypeText(id, step.controlId, wide(step.text)); break;
    case K::kFocus: d.Focus(id, step.controlId); break;
    case K::kRightClickListBoxItem: d.RightClickListBoxItem(id, step.controlId, wide(step.text)); break;
    case K::kClose: d.CloseWindow(id); break;
    case K::kCustom: break;  // only snapshots and row checks are custom, handled above
  }
}

std::vector<std::u16string> ListViewRowTexts(HWND list) {
  std::vector<std::u16string> rows;
  const LRESULT count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    WCHAR text[kRowTextMax] = {};
    LVITEMW item{};
    // Subitem 0 is the first column, the only one compared.
    item.iSubItem = 0;
    item.pszText = text;
    // The limit counts the terminating null, so a longer text arrives cut to 1023 characters.
    item.cchTextMax = kRowTextMax;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    rows.emplace_back(text);
  }
  return rows;
}

std::string CompareListRows(HWND dialog, int listId, const std::vector<std::string>& expected) {
  HWND list = GetDlgItem(dialog, listId);
  if (!list) return "the dialog has no list " + std::to_string(listId);
  std::vector<std::string> shown;
  for (const std::u16string& row : ListViewRowTexts(list)) shown.push_back(Utf16ToUtf8(row));
  // Order, count and spelling must all agree; an empty expected list holds only for an empty list
  // view.
  if (shown == expected) return "";
  return "the list shows " + Quoted(shown) + ", not " + Quoted(expected);
}

}  // namespace nf::host::scenario
