// Text pictures of windows.
#include "platform/win32/snapshot.h"

#include <cstdio>

#include "platform/base/utf.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls.h"
#include "platform/win32/controls_internal.h"
#include "platform/win32/window_tree.h"

namespace nf {
namespace {
using win::Window;

// Renders a window and its descendants as indented text, one line per window plus the lines its
// note hook and control state add. SnapshotWindow resolves the handle, then Describe walks depth
// first and appends to a single string. The word KindOf chooses also decides which flags and text
// the line gets. The hook pointer is shared by all snapshots and not owned, so it must stay valid
// until another one or null is installed.
SnapshotNoteHook* g_noteHook = nullptr;

// The dialog test comes first, so a dialog is named by its kind, with ASCII letters lowered:
// "MessageBox" gives "messagebox". Other windows go by class name regardless of case, and an
// unknown class is spelled out after "window".
std::string KindOf(const Window& w) {
  auto is = [&](const char16_t* name) { return EqualsIgnoreCase(std::u16string_view(w.className), std::u16string_view(name)); };
  if (w.dialog) {
    std::string kind = Utf16ToUtf8(w.dialog->kind);
    for (auto& c : kind) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return kind;
  }
  if (is(WC_STATICW)) return "static";
  if (is(WC_BUTTONW)) {
    const DWORD type = w.style & BS_TYPEMASK;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) return "checkbox";
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return "radio";
    return "button";
  }
  if (is(WC_EDITW)) return "edit";
  if (is(WC_COMBOBOXW)) return "combo";
  if (is(WC_LISTBOXW)) return "listbox";
  if (is(WC_LISTVIEWW)) return "list";
  if (is(WC_TREEVIEWW)) return "tree";
  if (is(WC_HEADERW)) return "header";
  return "window " + Utf16ToUtf8(w.className);
}

// Prints the COLORREF value as it is, with red in the lowest byte, so pure red reads 0000FF.
std::string Hex(COLORREF c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return buffer;
}

bool ShowsText(const std::string& kind) { return kind != "combo" && kind != "listbox" && kind != "list" && kind != "tree"; }

void Describe(const Window& w, const std::string& indent, const SnapshotOptions& options, std::string& out) {
  // Returning here drops the whole subtree, including children whose own visible bit is set.
  if (!options.hidden && !(w.style & WS_VISIBLE)) return;
  const std::string kind = KindOf(w);
  std::string line = indent + kind;
  if (w.parent) {
    line += " " + std::to_string(static_cast<int>(w.id));
  } else if (w.dialog && w.dialog->templateId) {
    line += " " + std::to_string(w.dialog->templateId);
  }
  if (ShowsText(kind)) {
    // A password gives one asterisk per UTF-16 unit, so the picture shows its length but not its
    // content.
    const bool masked = kind == "edit" && (w.style & ES_PASSWORD);
    line += " " + win::Quote(masked ? std::u16string(w.text.size(), u'*') : w.text);
  }
  if (!(w.style & WS_VISIBLE)) line += " hidden";
  if (w.style & WS_DISABLED) line += " disabled";
  if (GetFocus() == w.handle) line += " focus";
  if (!w.parent && GetActiveWindow() == w.handle) line += " active";
  if (kind == "button" && (w.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) line += " default";
  if ((kind == "checkbox" || kind == "radio") && win::ButtonIsChecked(w.handle)) line += " checked";
  if (kind == "list") line += win::ListViewStyleFlags(w.handle);
  if (w.exStyle & WS_EX_LAYOUTRTL) line += " rtl";
  if (w.exStyle & WS_EX_RTLREADING) line += " rtlreading";
  if (w.exStyle & WS_EX_TOPMOST) line += " topmost";
  if (options.geometry) {
    line += " @" + std::to_string(w.rect.left) + "," + std::to_string(w.rect.top) + " " +
            std::to_string(w.rect.right - w.rect.left) + "x" + std::to_string(w.rect.bottom - w.rect.top);
  }
  // Before the first paint no colours are known, so the line leaves them out instead of printing
  // stale or zero values.
  if (options.colours && w.paint.painted) {
    line += " ink=" + Hex(w.paint.text) + " paper=" + Hex(w.paint.back);
    line += " brush=" + (w.paint.brushKnown ? Hex(w.paint.brush) : std::string("none"));
  }
  out += line + "\n";
  const std::string inner = indent + "  ";
  // Order matters to tests that compare the text: hook notes, then the control's own lines, then
  // the children.
  if (g_noteHook) g_noteHook->DescribeWindow(w.handle, inner, out);
  if (w.state) w.state->Describe(out, inner, options);
  if (kind == "list") return;  // its header is described as its columns
  for (HWND c : w.children) {
    if (const Window* child = win::Find(c)) Describe(*child, inner, options, out);
  }
}
}  // namespace

SnapshotNoteHook* SetSnapshotNoteHook(SnapshotNoteHook* hook) {
  SnapshotNoteHook* previous = g_noteHook;
  g_noteHook = hook;
  return previous;
}

std::string SnapshotWindow(HWND window, const SnapshotOptions& options) {
  const win::Window* w = win::Find(window);
  // An unknown handle gives an empty string, not an error.
  if (!w) return "";
  std::string out;
  Describe(*w, "", options, out);
  return out;
}

}  // namespace nf
