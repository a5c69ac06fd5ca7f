/*
 * Keeps the table that turns window handles into records and builds everything else on it:
 * geometry, creation, messages to parents and the creation hooks. A record enters the table before
 * its first message and stays until EraseWindowRecord, so code running inside a handler can find
 * it. Parent and owner links are handles, not pointers, and are resolved through Find at each use.
 * Since any message may destroy its window, pointers from Find must be fetched again after a send.
 */
#include "platform/win32/window_tree.h"

#include <algorithm>
#include <map>

#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"

namespace nf::win {

// A control with nothing to add to a snapshot inherits this and contributes no lines.
void ControlState::Describe(std::string&, const std::string&, const SnapshotOptions&) const {}

namespace {
// Records are held by pointer, so a Window keeps its address while other windows are created or
// destroyed.
std::map<HWND, std::unique_ptr<Window>>& Table() {
  static std::map<HWND, std::unique_ptr<Window>> table;
  return table;
}
// Rises by 4 per window and never goes back, so the handle of a destroyed window is not given to a
// later one.
uintptr_t g_nextHandle = 0x10000;
}  // namespace

Window* Find(HWND window) {
  auto& table = Table();
  auto it = table.find(window);
  return it == table.end() ? nullptr : it->second.get();
}

std::vector<HWND>& TopLevels() {
  static std::vector<HWND> topLevels;
  return topLevels;
}

// The result is the live list, so edits through it change the Z order. Without a parent record it
// is the top-level list.
std::vector<HWND>& SiblingsOf(const Window& window) {
  if (window.parent) {
    if (Window* p = Find(window.parent)) return p->children;
  }
  return TopLevels();
}

RECT NonClientInsets(const Window& w) {
  int frame = 0;
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask must match. A
  // border alone is not a caption.
  const bool caption = (w.style & WS_CAPTION) == WS_CAPTION;
  if (caption || (w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME) ||
      (w.dialog && (w.style & DS_MODALFRAME))) {
    frame = ScaleForDpi(3);
  } else if (w.style & WS_THICKFRAME) {
    frame = ScaleForDpi(8);
  } else if (w.style & WS_BORDER) {
    frame = 1;
  }
  // The client edge adds to whichever frame was chosen. At 96 DPI a captioned window with this
  // edge gets 3 + 2 = 5 on three sides and 5 + 23 = 28 on top.
  if (w.exStyle & WS_EX_CLIENTEDGE) frame += 2;
  const int top = frame + (caption ? GetSystemMetrics(SM_CYCAPTION) : 0);
  return RECT{frame, top, frame, frame};
}

int ClientWidth(const Window& w) {
  RECT in = NonClientInsets(w);
  // A window smaller than its frame has a client width of 0, never a negative one.
  return std::max<int>(0, (w.rect.right - w.rect.left) - in.left - in.right);
}

int ClientHeight(const Window& w) {
  RECT in = NonClientInsets(w);
  return std::max<int>(0, (w.rect.bottom - w.rect.top) - in.top - in.bottom);
}

POINT ClientOriginOnScreen(const Window& w) {
  RECT screen = ScreenRect(w);
  RECT in = NonClientInsets(w);
  return POINT{screen.left + in.left, screen.top + in.top};
}

// Calls ClientOriginOnScreen for the parent, which calls back here, so the offsets of all
// ancestors add up. The recursion ends at a window without a parent, whose rectangle is already in
// screen coordinates.
RECT ScreenRect(const Window& w) {
  RECT r = w.rect;
  if (w.parent) {
    if (Window* p = Find(w.parent)) {
      POINT o = ClientOriginOnScreen(*p);
      r.left += o.x;
      r.right += o.x;
      r.top += o.y;
      r.bottom += o.y;
    }
  }
  return r;
}

bool IsVisibleChain(const Window& w) {
  const Window* cur = &w;
  while (cur) {
    if (!(cur->style & WS_VISIBLE)) return false;
    cur = cur->parent ? Find(cur->parent) : nullptr;
  }
  return true;
}

HWND TopLevelOf(HWND window) {
  Window* w = Find(window);
  while (w && w->parent) w = Find(w->parent);
  return w ? w->handle : nullptr;
}

namespace {
struct HookEntry {
  HHOOK handle;
  HOOKPROC proc;
};
std::vector<HookEntry>& Hooks() {
  static std::vector<HookEntry> hooks;  // newest first
  return hooks;
}
uintptr_t g_nextHook = 0x100;

// Runs just one hook, the one at index from. Older hooks run only if that hook passes the call on
// through CallNextHookEx. Past the end the result is 0, which lets creation go on.
LRESULT RunCbtHooks(size_t from, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = Hooks();
  if (from >= hooks.size()) return 0;
  return hooks[from].proc(code, wParam, lParam);
}
}  // namespace

HWND CreateWindowInternal(DWORD exStyle, const std::u16string& className, const std::u16string& text, DWORD style,
                          RECT rect, HWND parent, UINT_PTR id, HINSTANCE instance, LPVOID param,
                          void (*prepare)(Window&, void*), void* prepareContext) {
  WNDCLASSW cls{};
  if (!GetClassInfoW(instance, className.c_str(), &cls)) {
    SetLastError(1407);  // no such class
    return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
  if (child && !Find(parent)) {
    SetLastError(1406);  // a child needs a parent
    return nullptr;
  }
  auto record = std::make_unique<Window>();
  Window& w = *record;
  w.handle = reinterpret_cast<HWND>(g_nextHandle);
  g_nextHandle += 4;
  w.className = cls.lpszClassName ? std::u16string(cls.lpszClassName) : className;
  w.proc = cls.lpfnWndProc;
  w.style = style;
  w.exStyle = exStyle;
  w.rect = rect;
  // The value counts as a control id only for a child. Other windows get id 0.
  w.id = child ? id : 0;
  w.instance = instance;
  if (child) {
    w.parent = parent;
  } else if (parent) {
    // The owner is always a top-level window: passing a button as parent makes the dialog around
    // it the owner.
    w.owner = TopLevelOf(parent);
  }
  HWND handle = w.handle;
  Table()[handle] = std::move(record);
  if (child) {
    // New children go to the bottom of the Z order, so the first one created stays on top. New
    // top-level windows go to the front instead.
    Find(parent)->children.push_back(handle);
  } else {
    TopLevels().insert(TopLevels().begin(), handle);
  }
  if (prepare) prepare(*Find(handle), prepareContext);

  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = reinterpret_cast<HMENU>(child ? id : 0);
  cs.hwndParent = parent;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.style = static_cast<LONG>(style);
  // The title travels only in this structure and is not put into the record here. Both string
  // pointers are good just for the duration of the creation messages.
  cs.lpszName = text.c_str();
  cs.lpszClass = className.c_str();
  cs.dwExStyle = exStyle;
  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  // A nonzero answer from the hook cancels the creation. The window is already registered and
  // linked, so it goes through the full DestroyWindow, as in the two failures below.
  if (RunCbtHooks(0, HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle), reinterpret_cast<LPARAM>(&cbt)) != 0) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (!SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // Creation handlers may have destroyed or resized the window, so it is looked up again and its
  // current size is sent.
  if (Window* made = Find(handle)) {
    SendMessageW(handle, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(ClientWidth(*made)), static_cast<WORD>(ClientHeight(*made))));
  }
  if (Window* made = Find(handle)) {
    SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(made->rect.left), static_cast<WORD>(made->rect.top)));
  }
  Window* made = Find(handle);
  if (made && !child && (made->style & WS_VISIBLE)) SetActiveWindow(handle);
  return made ? handle : nullptr;
}

int CopyText(const std::u16string& text, LPWSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  // One place is kept for the terminator: "Hello" with bufferMax 4 stores "Hel" and returns 3.
  int n = std::min<int>(static_cast<int>(text.size()), bufferMax - 1);
  std::copy(text.begin(), text.begin() + n, buffer);
  buffer[n] = 0;
  return n;
}

std::u16string TextOf(LPCWSTR text) { return (text && !IS_INTRESOURCE(text)) ? std::u16string(text) : std::u16string(); }

std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text); }

std::string Quote(const std::u16string& text) {
  std::string out = "\"";
  // Escaping works byte by byte on UTF-8. That is sound because the bytes of a multibyte character
  // are all 0x80 or above and cannot equal a quote, backslash or line break.
  for (char c : Utf16ToUtf8(text)) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void PaintWithParentColours(HWND window, UINT ctlColorMessage) {
  Window* w = Find(window);
  if (!w) return;
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  // A window without a parent is asked for its own colours.
  HWND target = w->parent ? w->parent : window;
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(target, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
  // The handler sets its colours on the DC, so they are read back from there after the call. If it
  // destroyed the window, nothing is recorded, but EndPaint still runs.
  if (Window* again = Find(window)) {
    again->paint.painted = true;
    again->paint.message = ctlColorMessage;
    again->paint.text = GetTextColor(dc);
    again->paint.back = GetBkColor(dc);
    COLORREF colour = 0;
    again->paint.brushKnown = brush && nf::GetBrushColour(brush, &colour);
    again->paint.brush = colour;
  }
  EndPaint(window, &ps);
}

LRESULT NotifyParent(HWND control, UINT code, NMHDR* header) {
  Window* w = Find(control);
  if (!w || !w->parent) return 0;
  NMHDR local{};
  // A caller with a longer notification passes the NMHDR at its start. The three standard fields
  // are filled in here either way.
  NMHDR* h = header ? header : &local;
  h->hwndFrom = control;
  h->idFrom = w->id;
  h->code = code;
  return SendMessageW(w->parent, WM_NOTIFY, w->id, reinterpret_cast<LPARAM>(h));
}

LRESULT CommandToParent(HWND control, WORD code) {
  Window* w = Find(control);
  if (!w || !w->parent) return 0;
  // The id is cut to its low 16 bits, with the code above it: id 5 and code 2 give 0x00020005.
  return SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code),
                      reinterpret_cast<LPARAM>(control));
}

int RoundedMulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  long long half = (denominator > 0 ? denominator : -denominator) / 2;
  // Half the divisor is added away from zero before the division truncates: 7 * 1 / 2 gives 4 and
  // -3 * 1 / 2 gives -2. The 64-bit product cannot overflow.
  long long q = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
  return static_cast<int>(q);
}

int ScaleForDpi(int pixelsAt96) { return RoundedMulDiv(pixelsAt96, nf::GetScreenDpi(), 96); }

int& ModalDepth() {
  static int depth = 0;
  return depth;
}

// Used by DestroyWindow once the window's messages have been sent.
void EraseWindowRecord(HWND window) { Table().erase(window); }

int CountWindows() { return static_cast<int>(Table().size()); }

}  // namespace nf::win

// Accepts WH_CBT hooks only, and ignores the module and thread arguments.
HHOOK SetWindowsHookExW(int hookId, HOOKPROC proc, HINSTANCE, DWORD) {
  if (hookId != WH_CBT || !proc) return nullptr;
  HHOOK handle = reinterpret_cast<HHOOK>(nf::win::g_nextHook);
  nf::win::g_nextHook += 4;
  auto& hooks = nf::win::Hooks();
  hooks.insert(hooks.begin(), nf::win::HookEntry{handle, proc});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = nf::win::Hooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const nf::win::HookEntry& e) { return e.handle == hook; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = nf::win::Hooks();
  for (size_t i = 0; i < hooks.size(); ++i) {
    // The calling hook is found by handle and the next older one runs: with C, B, A installed
    // newest first, a call from B runs A. A hook already removed gets 0.
    if (hooks[i].handle == hook) return nf::win::RunCbtHooks(i + 1, code, wParam, lParam);
  }
  return 0;
}
