// The dialog manager: dialogs from templates, dialog units, the default dialog procedure and keyboard.
#include <algorithm>
#include <map>

#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_tree.h"

using nf::win::Find;
using nf::win::Window;

namespace {

// Results by dialog handle, kept apart from the window so that they outlive it. An entry stays
// until ForgetEndedDialog erases it.
std::map<HWND, INT_PTR>& EndedDialogs() {
  static std::map<HWND, INT_PTR> ended;
  return ended;
}

// What PrepareDialog stores in the new window. It lives on the stack of CreateDialogFromTemplate,
// so values are copied out of it and no pointer to it is kept.
struct PrepareContext {
  DLGPROC proc;
  int templateId;
  std::u16string kind;
  HFONT font;
  bool ownsFont;
  SIZE baseUnits;
  int defaultId;
};

// Gives the window its DialogInfo. Without one, EndDialog and MapDialogRect fail for the window
// and DefDlgProcW has no dialog procedure to call.
void PrepareDialog(Window& w, void* context) {
  auto* c = static_cast<PrepareContext*>(context);
  w.dialog = std::make_unique<nf::win::DialogInfo>();
  w.dialog->proc = c->proc;
  w.dialog->templateId = c->templateId;
  w.dialog->kind = c->kind;
  w.dialog->font = c->font;
  w.dialog->ownsFont = c->ownsFont;
  w.dialog->baseUnits = c->baseUnits;
  w.dialog->defaultId = c->defaultId;
  w.font = c->font;
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
// With base units 8x16, x=5 gives 5*8/4=10 and y=7 gives 7*16/8=14. Size is converted apart from
// position, so equal controls get equal pixel sizes wherever they sit.
RECT DluRect(SIZE units, short x, short y, short cx, short cy) {
  const int left = nf::win::RoundedMulDiv(x, units.cx, 4), top = nf::win::RoundedMulDiv(y, units.cy, 8);
  return RECT{left, top, left + nf::win::RoundedMulDiv(cx, units.cx, 4), top + nf::win::RoundedMulDiv(cy, units.cy, 8)};
}

bool IsPushButton(HWND window) {
  Window* w = Find(window);
  if (!w || !nf::EqualsIgnoreCase(w->className, std::u16string_view(WC_BUTTONW))) return false;
  // Button types are values within the mask, not separate flags, so they are compared whole.
  DWORD type = w->style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Child order is tab order. Only direct children are looked at; hidden or disabled ones are passed
// over.
HWND FirstTabStop(HWND dialog) {
  Window* d = Find(dialog);
  if (!d) return nullptr;
  for (HWND c : d->children) {
    Window* w = Find(c);
    if (w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return c;
  }
  return nullptr;
}

// Answers that the dialog procedure returns directly rather than through DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message) {
  return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

}  // namespace

namespace nf::win {

// The steps depend on each other: the font gives the base units, these give the pixel sizes, the
// window is made hidden, then its controls, and only then is WM_INITDIALOG sent, so the procedure
// finds its controls in place. Returns null when the window or a control cannot be made, or when
// the dialog is destroyed during WM_INITDIALOG.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                              int templateId, const std::u16string& kind) {
  // IDOK stands as the default button unless the template has a default push button.
  PrepareContext context{proc, templateId, kind, nullptr, false, {0, 0}, IDOK};
  if (t.style & DS_SETFONT) {
    LOGFONTW lf{};
    lf.lfHeight = nf::PointSizeToHeight(t.pointSize);
    lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
    lf.lfItalic = t.italic;
    const char16_t* face = t.faceName ? t.faceName : u"Segoe UI";
    // Stops one short of the array's end; lf was zeroed, so a face name that is cut stays
    // terminated.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
    context.font = CreateFontIndirectW(&lf);
    // A font made here belongs to the dialog and is deleted with it; the stock font of the other
    // branch is shared.
    context.ownsFont = true;
  } else {
    context.font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  nf::FontMetrics metrics = nf::MetricsOfFont(context.font);
  context.baseUnits = SIZE{metrics.averageWidth, metrics.cellHeight};
  // Looked up before the window exists so that DM_GETDEFID can answer from the start. With several
  // default buttons the last one wins.
  for (size_t i = 0; i < t.itemCount; ++i) {
    const DialogItemTemplate& item = t.items[i];
    if (item.className && nf::EqualsIgnoreCase(std::u16string_view(item.className), std::u16string_view(WC_BUTTONW)) &&
        (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      context.defaultId = item.id;
    }
  }

  // The client area is the template's size; the frame comes on top of it.
  RECT client = DluRect(context.baseUnits, t.x, t.y, t.cx, t.cy);
  // A temporary that never enters the window tree: the frame's insets are needed to size the real
  // window before it is created, and they are worked out from the styles of a Window.
  Window probe;
  probe.style = t.style;
  probe.exStyle = t.exStyle;
  probe.dialog = std::make_unique<DialogInfo>();
  RECT in = NonClientInsets(probe);
  const int width = (client.right - client.left) + in.left + in.right;
  const int height = (client.bottom - client.top) + in.top + in.bottom;
  int x = client.left, y = client.top;
  const bool child = (t.style & WS_CHILD) != 0;
  // A child's position is relative to its parent already; other dialogs need screen coordinates,
  // counted from the client origin of the owner.
  if (!child) {
    Window* owner = Find(TopLevelOf(parent));
    POINT origin = owner ? ClientOriginOnScreen(*owner) : POINT{0, 0};
    if (t.style & DS_CENTER) {
      RECT area = owner ? ScreenRect(*owner) : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      // Centres the outer size, frame included: in an area 1920 wide starting at 0, a dialog 400
      // wide goes to x = (1920-400)/2 = 760.
      x = area.left + ((area.right - area.left) - width) / 2;
      y = area.top + ((area.bottom - area.top) - height) / 2;
    } else {
      x += origin.x;
      y += origin.y;
    }
  }
  // WS_VISIBLE is held back until the controls exist and WM_INITDIALOG has run, so the dialog is
  // not shown half built.
  HWND dialog = CreateWindowInternal(t.exStyle, kDialogClass, t.caption ? t.caption : u"", t.style & ~WS_VISIBLE,
                                     RECT{x, y, x + width, y + height}, parent, 0, instance, nullptr, PrepareDialog,
                                     &context);
  if (!dialog) {
    // No dialog came back to take over the font, so it is freed here.
    if (context.ownsFont) DeleteObject(context.font);
    return nullptr;
  }
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(context.font), FALSE);
  for (size_t i = 0; i < t.itemCount; ++i) {
    const DialogItemTemplate& item = t.items[i];
    RECT r = DluRect(context.baseUnits, item.x, item.y, item.cx, item.cy);
    // A missing class name means a static control. WS_CHILD is forced and WS_POPUP removed so that
    // the item stays inside the dialog whatever its template says.
    HWND control = CreateWindowInternal(item.exStyle, item.className ? item.className : WC_STATICW,
                                        item.text ? item.text : u"", (item.style | WS_CHILD) & ~WS_POPUP, r, dialog,
                                        item.id, instance, nullptr, nullptr, nullptr);
    // One failed control gives up the whole dialog. Destroying it brings WM_NCDESTROY, on which
    // DefDlgProcW deletes an owned font.
    if (!control) {
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(context.font), FALSE);
  }
  HWND focus = FirstTabStop(dialog);
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) && IsWindow(dialog)) {
    // Searched again instead of reusing focus, since the procedure may have hidden, disabled or
    // enabled controls during WM_INITDIALOG.
    if (HWND first = FirstTabStop(dialog)) SetFocus(first);
  }
  if (IsWindow(dialog) && (t.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

}  // namespace nf::win

HWND CreateDialogIndirectParamW(HINSTANCE instance, const nf::DialogTemplate* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param) {
  if (!dialogTemplate) return nullptr;
  return nf::win::CreateDialogFromTemplate(instance, *dialogTemplate, parent, proc, param, 0, u"Dialog");
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  // Templates are found by integer id only; a string name gives null before any lookup.
  if (!IS_INTRESOURCE(templateName)) return nullptr;
  const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(templateName));
  auto* t = static_cast<const nf::DialogTemplate*>(nf::FindModuleResource(instance, RT_DIALOG, id));
  if (!t) {
    SetLastError(1814);  // resource not found
    return nullptr;
  }
  return nf::win::CreateDialogFromTemplate(instance, *t, parent, proc, param, id, u"Dialog");
}

namespace nf::win {
// The modal half of both DialogBox functions. A null dialog, meaning that creation failed, gives
// -1 without touching the owner.
INT_PTR RunOwnedModal(HWND dialog, HWND parent) {
  if (!dialog) return -1;
  HWND owner = nf::win::TopLevelOf(parent);
  // Remembers whether the owner was enabled. One that is already disabled, say by an outer modal
  // dialog, must stay so when this one ends.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  // The loop offers each message to IsDialogMessageW first, which is what makes Enter, Escape and
  // Tab work in a modal dialog.
  INT_PTR result = nf::RunModalLoop(dialog, [dialog](MSG* msg) { return IsDialogMessageW(dialog, msg) != FALSE; });
  // Comes before the dialog is destroyed: a disabled owner could not take the activation, which
  // might then pass to an unrelated window.
  if (disableOwner) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  // The owner may have been destroyed while the loop ran, so the handle is tested again.
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}
}  // namespace nf::win

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  return nf::win::RunOwnedModal(CreateDialogParamW(instance, templateName, parent, proc, param), parent);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const nf::DialogTemplate* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param) {
  return nf::win::RunOwnedModal(CreateDialogIndirectParamW(instance, dialogTemplate, parent, proc, param), parent);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* w = Find(dialog);
  if (!w || !w->dialog) return FALSE;
  // Only the result is noted; the window stays alive, and for a modal dialog RunOwnedModal
  // destroys it once the loop returns. A second call replaces the result.
  EndedDialogs()[dialog] = result;
  return TRUE;
}

// The dialog procedure sees a message first, and a zero answer from it means that the default
// handling below runs.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(dialog);
  if (!w) return 0;
  if (w->dialog && w->dialog->proc && message != WM_NCCREATE && message != WM_CREATE) {
    // Cleared for each message so that an answer set for an earlier one is not returned for this
    // one.
    w->dialog->msgResult = 0;
    INT_PTR handled = w->dialog->proc(dialog, message, wParam, lParam);
    if (handled) {
      if (ReturnsDirectly(message)) return handled;
      // The procedure may have destroyed the dialog, which would leave w dangling, so the window
      // is looked up again before it is touched.
      w = Find(dialog);
      return w && w->dialog ? w->dialog->msgResult : 0;
    }
    if (!(w = Find(dialog))) return 0;
  }
  switch (message) {
    case WM_CLOSE: {
      // The close box is a press of Cancel.
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // Closing does not end the dialog by itself; that is up to whatever handles IDCANCEL. The
      // command goes out even when there is no Cancel button, with a null control handle.
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_INITDIALOG:
      return TRUE;
    case DM_GETDEFID:
      // The high word tells a real answer from a plain 0: a default id of 1 gives 0x534B0001.
      return w->dialog ? MAKELPARAM(static_cast<WORD>(w->dialog->defaultId), DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (w->dialog) {
        // Must be fetched before defaultId is overwritten. Only push buttons are restyled, as
        // BM_SETSTYLE would turn a check box into a push button.
        HWND oldButton = GetDlgItem(dialog, w->dialog->defaultId);
        w->dialog->defaultId = static_cast<int>(wParam);
        if (oldButton && IsPushButton(oldButton)) SendMessageW(oldButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        // The new button is styled after the old one is reset, so naming the current default again
        // leaves it drawn as the default.
        HWND newButton = GetDlgItem(dialog, static_cast<int>(wParam));
        if (newButton && IsPushButton(newButton)) SendMessageW(newButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      }
      return TRUE;
    case WM_PAINT:
      nf::win::PaintWithParentColours(dialog, WM_CTLCOLORDLG);
      return 0;
    case WM_NCDESTROY:
      if (w->dialog && w->dialog->ownsFont) {
        DeleteObject(w->dialog->font);
        // Keeps a repeated message from deleting the font twice.
        w->dialog->ownsFont = false;
      }
      return 0;
    case WM_SETFONT:
      if (w->dialog) w->dialog->font = reinterpret_cast<HFONT>(wParam);
      return DefWindowProcW(dialog, message, wParam, lParam);
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

// TRUE means that the message is finished, either turned into a dialog action or dispatched here,
// so the caller must not dispatch it again. FALSE leaves it to the caller untouched.
BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (!msg || !Find(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    // The control with the key is asked first: an edit with ES_MULTILINE and ES_WANTRETURN answers
    // DLGC_WANTALLKEYS and so keeps Enter and Escape for itself.
    const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const UINT key = static_cast<UINT>(msg->wParam);
    if (key == VK_RETURN && !(code & DLGC_WANTALLKEYS)) {
      int id = 0;
      HWND button = nullptr;
      // A focused push button takes Enter itself, ahead of the default button.
      if (IsPushButton(msg->hwnd)) {
        button = msg->hwnd;
        id = GetDlgCtrlID(button);
      } else {
        const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        // An answer of 0x534B0001 gives id 1; one without the DC_HASDEFID mark falls back to IDOK.
        id = HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(def)) : IDOK;
        button = GetDlgItem(dialog, id);
      }
      // A disabled button swallows Enter. Where no control has the id, the command is still sent,
      // with a null handle.
      if (!button || IsWindowEnabled(button)) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
      }
      return TRUE;
    }
    if (key == VK_ESCAPE && !(code & DLGC_WANTALLKEYS)) {
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return TRUE;
    }
    if (key == VK_TAB && !(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
      if (HWND next = GetNextDlgTabItem(dialog, msg->hwnd, FALSE)) SetFocus(next);
      return TRUE;
    }
  }
  // Other keys go on as usual; TranslateMessage is what makes the WM_CHAR that edits type from.
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

// Searches direct children only; where ids repeat, the first in child order is returned.
HWND GetDlgItem(HWND dialog, int id) {
  Window* d = Find(dialog);
  if (!d) return nullptr;
  for (HWND c : d->children) {
    Window* w = Find(c);
    if (w && static_cast<int>(w->id) == id) return c;
  }
  return nullptr;
}

// Zero can mean either a window that does not exist or a control whose id is 0.
int GetDlgCtrlID(HWND window) {
  Window* w = Find(window);
  return w ? static_cast<int>(w->id) : 0;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int bufferMax) {
  return static_cast<UINT>(GetWindowTextW(GetDlgItem(dialog, id), buffer, bufferMax));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(GetDlgItem(dialog, id), message, wParam, lParam);
}

// Left and top are converted as a position, and the extent as a size. With base units 8x16, {4, 8,
// 54, 22} has size 50x14 and becomes {8, 16, 108, 44}.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
  Window* w = Find(dialog);
  if (!w || !w->dialog || !rect) return FALSE;
  *rect = DluRect(w->dialog->baseUnits, static_cast<short>(rect->left), static_cast<short>(rect->top),
                  static_cast<short>(rect->right - rect->left), static_cast<short>(rect->bottom - rect->top));
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = Find(dialog);
  if (!d) return nullptr;
  std::vector<HWND> stops;
  for (HWND c : d->children) {
    Window* w = Find(c);
    if (w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) stops.push_back(c);
  }
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), control);
  // A control that is not a tab stop, or null, starts from an end of the list: the last going
  // back, the first going forward.
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  const size_t i = static_cast<size_t>(it - stops.begin());
  // Wraps at both ends. Going back from index 0 of 3 gives (0+3-1)%3 = 2; adding the size first
  // keeps the unsigned index from underflowing.
  return previous ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}

LONG GetDialogBaseUnits() {
  nf::FontMetrics m = nf::MetricsOfFont(reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  return static_cast<LONG>(MAKELPARAM(static_cast<WORD>(m.averageWidth), static_cast<WORD>(m.cellHeight)));
}

namespace nf {

int DialogTemplateId(HWND dialog) {
  Window* w = Find(dialog);
  return w && w->dialog ? w->dialog->templateId : 0;
}

// Leaves result untouched when the dialog has not ended; pass null just to test.
bool DialogHasEnded(HWND dialog, INT_PTR* result) {
  auto& ended = EndedDialogs();
  auto it = ended.find(dialog);
  if (it == ended.end()) return false;
  if (result) *result = it->second;
  return true;
}

// Until this runs, a new dialog that got the same handle value would look as if it had already
// ended.
void ForgetEndedDialog(HWND dialog) { EndedDialogs().erase(dialog); }

SIZE DialogBaseUnits(HWND dialog) {
  Window* w = Find(dialog);
  return w && w->dialog ? w->dialog->baseUnits : SIZE{0, 0};
}

std::u16string WindowKind(HWND window) {
  Window* w = Find(window);
  if (!w || !w->dialog) return u"";
  return w->dialog->kind;
}

}  // namespace nf
