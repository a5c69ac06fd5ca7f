// Window classes, creation and destruction, properties, visibility, focus, activation and placement.
#include <algorithm>
#include <map>

#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_tree.h"

using nf::win::Find;
using nf::win::Window;

namespace {

// The name is held as an owned string beside the WNDCLASSW so that lpszClassName can point at
// storage living as long as the record.
struct ClassRecord {
  WNDCLASSW cls;
  std::u16string name;
};

// Makes the map key, so class lookups ignore case for ASCII letters only. "BUTTON" and "Button"
// share one entry.
std::u16string Folded(std::u16string_view name) {
  std::u16string out(name);
  for (auto& c : out) c = nf::AsciiLower(c);
  return out;
}

std::map<std::u16string, ClassRecord>& Classes() {
  static std::map<std::u16string, ClassRecord> classes = [] {
    std::map<std::u16string, ClassRecord> builtIn;
    auto add = [&](const char16_t* name, WNDPROC proc) {
      ClassRecord r{};
      r.name = name;
      r.cls.lpfnWndProc = proc;
      builtIn[Folded(name)] = r;
    };
    add(kDialogClass, DefDlgProcW);
    add(WC_STATICW, nf::win::StaticProc);
    add(WC_BUTTONW, nf::win::ButtonProc);
    add(WC_EDITW, nf::win::EditProc);
    add(WC_COMBOBOXW, nf::win::ComboBoxProc);
    add(WC_LISTBOXW, nf::win::ListBoxProc);
    add(WC_LISTVIEWW, nf::win::ListViewProc);
    add(WC_HEADERW, nf::win::HeaderProc);
    add(WC_TREEVIEWW, nf::win::TreeViewProc);
    // Name pointers are set only after the records are in the map. Copying a record copies its
    // string to a new place, while map nodes keep their address when the map itself is returned.
    for (auto& [key, r] : builtIn) r.cls.lpszClassName = r.name.c_str();
    return builtIn;
  }();
  return classes;
}

// These handles can outlive their windows, so the getters below run them through Find and return
// null for one that is gone.
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_foreground = nullptr;
POINT g_cursor{0, 0};
// Goes up once per SetForegroundWindow call on a live window, also when that window is already in
// front.
int g_foregroundSwitches = 0;
std::vector<nf::WindowDestroyListener>& DestroyListeners() {
  static std::vector<nf::WindowDestroyListener> listeners;
  return listeners;
}

// A window counts as within itself. The walk follows parents, not owners, and a handle without a
// record gives false, so this must be asked before the record is erased.
bool IsWithin(HWND window, HWND ancestor) {
  for (Window* w = Find(window); w; w = w->parent ? Find(w->parent) : nullptr) {
    if (w->handle == ancestor) return true;
  }
  return false;
}

// Sends the client size, not the window size. The handler may destroy the window, so callers must
// look it up again before using their pointer.
void SendSize(Window& w) {
  HWND h = w.handle;
  SendMessageW(h, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(nf::win::ClientWidth(w)), static_cast<WORD>(nf::win::ClientHeight(w))));
}

// The window that becomes active when the active one goes away: its owner when it can take it.
void ActivateSuccessorOf(HWND leaving) {
  if (g_active != leaving) return;
  Window* w = Find(leaving);
  HWND owner = w ? w->owner : nullptr;
  Window* o = Find(owner);
  // An owner that is hidden or being destroyed itself is passed over. No other top-level window is
  // tried, so nothing is active then.
  g_active = (o && !o->destroying && (o->style & WS_VISIBLE)) ? owner : nullptr;
  // The focus may sit in a child of the leaving window, hence the test on the whole parent chain.
  if (g_focus && IsWithin(g_focus, leaving)) g_focus = nullptr;
}

}  // namespace

WORD RegisterClassW(const WNDCLASSW* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  auto key = Folded(windowClass->lpszClassName);
  auto& classes = Classes();
  if (classes.count(key)) {
    SetLastError(1410);  // class already exists
    return 0;
  }
  ClassRecord r{*windowClass, windowClass->lpszClassName};
  auto& stored = classes[key] = r;
  // The copied structure still points at the caller's string. It is redirected to the stored name,
  // which stays in place until the class is erased.
  stored.cls.lpszClassName = stored.name.c_str();
  // The size already includes the new class: with the nine built-in ones present, the first
  // registration returns 0xC00A.
  return static_cast<WORD>(0xC000 + classes.size());
}

// Existing windows hold their own copy of the class name and procedure, so they keep working after
// their class is removed.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!className) return FALSE;
  return Classes().erase(Folded(className)) ? TRUE : FALSE;
}

// With a null out this only tells whether the class exists. The lpszClassName handed back points
// into the class record and is valid until UnregisterClassW removes it.
BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* out) {
  if (!className || IS_INTRESOURCE(className)) return FALSE;
  auto& classes = Classes();
  auto it = classes.find(Folded(className));
  if (it == classes.end()) return FALSE;
  if (out) *out = it->second.cls;
  return TRUE;
}

int GetClassNameW(HWND window, LPWSTR buffer, int bufferMax) {
  Window* w = Find(window);
  return w ? nf::win::CopyText(w->className, buffer, bufferMax) : 0;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  // CW_USEDEFAULT in x decides for y as well, whose value is then ignored. With a default width
  // too, the rectangle becomes {0, 0, 800, 600}.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = 800;
    height = 600;
  }
  RECT r{x, y, x + width, y + height};
  return nf::win::CreateWindowInternal(exStyle, nf::win::TextOf(className), nf::win::TextOf(windowName), style, r,
                                       parent, reinterpret_cast<UINT_PTR>(menuOrId), instance, param, nullptr,
                                       nullptr);
}

// Tears a window down in a fixed order: owned windows, hiding, WM_DESTROY, children, WM_NCDESTROY,
// listeners, unlinking, and the record last. Handlers and listeners can therefore still look the
// window up.
BOOL DestroyWindow(HWND window) {
  Window* w = Find(window);
  if (!w || w->destroying) return FALSE;
  // Set before any message goes out. A handler that calls DestroyWindow on the same window gets
  // FALSE, which also keeps the record alive for the unguarded Find calls below.
  w->destroying = true;
  // Owned windows go first, as the platform destroys them with their owner.
  std::vector<HWND> owned;
  for (HWND top : nf::win::TopLevels()) {
    Window* t = Find(top);
    if (t && t->owner == window) owned.push_back(top);
  }
  // The handles were collected first because each nested call removes its window from the
  // top-level list that was being walked.
  for (HWND o : owned) DestroyWindow(o);
  // Hiding here sends no WM_SHOWWINDOW. It moves activation to the owner before the window's
  // WM_DESTROY handler runs.
  if (Find(window)->style & WS_VISIBLE) {
    Find(window)->style &= ~WS_VISIBLE;
    ActivateSuccessorOf(window);
  }
  SendMessageW(window, WM_DESTROY, 0, 0);
  // Read after WM_DESTROY, so children the handler added or removed are accounted for, and copied
  // because each child takes itself out of the list.
  std::vector<HWND> children = Find(window)->children;
  for (HWND c : children) DestroyWindow(c);
  SendMessageW(window, WM_NCDESTROY, 0, 0);
  for (auto listener : DestroyListeners()) listener(window);
  w = Find(window);
  auto& siblings = nf::win::SiblingsOf(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  // Repeated because handlers may have activated or focused the window again since it was hidden.
  // It must come before the erase, as IsWithin needs the record.
  ActivateSuccessorOf(window);
  if (g_focus && IsWithin(g_focus, window)) g_focus = nullptr;
  if (g_active == window) g_active = nullptr;
  nf::win::EraseWindowRecord(window);
  return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) != nullptr; }

BOOL IsChild(HWND parent, HWND window) { return window != parent && IsWithin(window, parent) ? TRUE : FALSE; }

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  Window* w = Find(window);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // One index serves both links: a child reports its parent, a top-level window its owner.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default:
      break;
  }
  // Dialog indexes count only for a window with a dialog record. On another window they end in the
  // invalid index error below.
  if (w->dialog) {
    if (index == DWLP_MSGRESULT) return w->dialog->msgResult;
    if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(w->dialog->proc);
    if (index == DWLP_USER) return w->dialog->user;
  }
  SetLastError(1413);  // invalid index
  return 0;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  Window* w = Find(window);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  // Read through the getter before anything changes, so each branch can return the previous value.
  LONG_PTR old = GetWindowLongPtrW(window, index);
  switch (index) {
    case GWLP_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_ID:
      w->id = static_cast<UINT_PTR>(value);
      return old;
    case GWL_STYLE:
      // The bits are stored as they are. Changing WS_VISIBLE or WS_DISABLED this way sends no
      // message and leaves focus and activation alone, unlike ShowWindow and EnableWindow.
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWLP_USERDATA:
      w->userData = value;
      return old;
    case GWLP_HWNDPARENT:
      // Only a window without a parent takes an owner. A child moves to another parent through
      // SetParent.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    default:
      break;
  }
  if (w->dialog) {
    if (index == DWLP_MSGRESULT) {
      w->dialog->msgResult = value;
      return old;
    }
    if (index == DWLP_DLGPROC) {
      w->dialog->proc = reinterpret_cast<DLGPROC>(value);
      return old;
    }
    if (index == DWLP_USER) {
      w->dialog->user = value;
      return old;
    }
  }
  SetLastError(1413);
  return 0;
}

HWND GetParent(HWND window) {
  Window* w = Find(window);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

// Moves a window between sibling lists, placing it on top of its new siblings. The rectangle keeps
// its numbers, which are then read against the new parent. A null result can mean a dead child or
// one that had no parent before.
HWND SetParent(HWND child, HWND newParent) {
  Window* w = Find(child);
  if (!w) return nullptr;
  HWND old = w->parent;
  // The old list is found through w->parent, so the window must leave it before that field
  // changes.
  auto& siblings = nf::win::SiblingsOf(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
  if (Find(newParent)) {
    w->parent = newParent;
    w->style = (w->style & ~WS_POPUP) | WS_CHILD;
    Find(newParent)->children.insert(Find(newParent)->children.begin(), child);
  } else {
    w->parent = nullptr;
    nf::win::TopLevels().insert(nf::win::TopLevels().begin(), child);
  }
  return old;
}

HWND GetAncestor(HWND window, UINT flags) {
  Window* w = Find(window);
  if (!w) return nullptr;
  if (flags == GA_PARENT) return w->parent;
  HWND root = nf::win::TopLevelOf(window);
  if (flags == GA_ROOTOWNER) {
    // Climbs from owner to owner. For a message box owned by a dialog that is owned by a main
    // window, the result is the main window.
    for (Window* r = Find(root); r && r->owner; r = Find(r->owner)) root = r->owner;
  }
  return root;
}

HWND GetWindow(HWND window, UINT command) {
  Window* w = Find(window);
  if (!w) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (command == GW_OWNER) return w->owner;
  // The remaining commands work on the list the window shares with its siblings, where the front
  // is the top of the Z order: next means one lower, previous one higher.
  auto& s = nf::win::SiblingsOf(*w);
  auto it = std::find(s.begin(), s.end(), window);
  switch (command) {
    case GW_HWNDFIRST:
      return s.front();
    case GW_HWNDLAST:
      return s.back();
    case GW_HWNDNEXT:
      return (it != s.end() && it + 1 != s.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
      return (it != s.begin() && it != s.end()) ? *(it - 1) : nullptr;
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND window) {
  // Null stands for the desktop level, matching GetDesktopWindow, which returns null.
  if (!window) return nf::win::TopLevels().empty() ? nullptr : nf::win::TopLevels().front();
  return GetWindow(window, GW_CHILD);
}

HWND GetDesktopWindow() { return nullptr; }

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!Find(window)) return FALSE;
  // The text goes through the window's procedure instead of straight into the record, so a
  // replaced procedure sees the change too.
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int bufferMax) {
  if (!Find(window) || !buffer || bufferMax <= 0) return 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(bufferMax), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  return Find(window) ? static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// Treats each command except SW_HIDE as a plain show. The result is the earlier visibility, not
// success: showing a hidden window returns FALSE.
BOOL ShowWindow(HWND window, int command) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  if (show != wasVisible) {
    if (show) {
      w->style |= WS_VISIBLE;
      // A newly shown window needs painting, and UpdateWindow skips windows without this mark.
      w->invalid = true;
    } else {
      w->style &= ~WS_VISIBLE;
    }
    SendMessageW(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  }
  // The WM_SHOWWINDOW handler may have destroyed the window, so the old pointer cannot be used
  // here.
  w = Find(window);
  if (w && !w->parent) {
    // This runs even when visibility did not change, so showing a visible top-level window still
    // brings it forward, unless the command is SW_SHOWNA.
    if (show && command != SW_SHOWNA) {
      SetActiveWindow(window);
    } else if (!show) {
      ActivateSuccessorOf(window);
    }
  }
  // Covers hidden children, and top-level windows that were not active, where ActivateSuccessorOf
  // leaves the focus untouched.
  if (w && !show && g_focus && IsWithin(g_focus, window)) g_focus = nullptr;
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  Window* w = Find(window);
  // Every parent up to the top level must be visible too. A control with WS_VISIBLE in a hidden
  // dialog gives FALSE.
  return w && nf::win::IsVisibleChain(*w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    if (g_focus && IsWithin(g_focus, window)) g_focus = nullptr;
  }
  // Equal values mean the state changed: disabled before (true) with enable true, or enabled
  // before (false) with enable false. Otherwise no WM_ENABLE is sent.
  if (wasDisabled == static_cast<bool>(enable)) SendMessageW(window, WM_ENABLE, enable, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = Find(window);
  // Looks at the window's own flag only, so a control in a disabled dialog still reports enabled.
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Null clears the focus, while a dead handle leaves it as it was and returns null.
HWND SetFocus(HWND window) {
  HWND old = g_focus;
  if (window && !Find(window)) return nullptr;
  if (window == old) return old;
  // Stored before the messages, so a WM_KILLFOCUS handler asking GetFocus already sees the new
  // window. That handler may also destroy either window, hence the repeated lookups.
  g_focus = window;
  if (old && Find(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window && Find(window)) {
    HWND top = nf::win::TopLevelOf(window);
    // Focusing a control activates its top-level window but leaves the foreground window
    // unchanged.
    if (top && g_active != top) g_active = top;
    SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() { return Find(g_focus) ? g_focus : nullptr; }

HWND GetActiveWindow() { return Find(g_active) ? g_active : nullptr; }

HWND SetActiveWindow(HWND window) {
  HWND old = GetActiveWindow();
  // A child handle stands for the top-level window it sits in. A dead one changes nothing.
  HWND top = nf::win::TopLevelOf(window);
  if (!top) return old;
  g_active = top;
  g_foreground = top;
  // The focus cannot stay outside the active window. It is dropped silently, since only SetFocus
  // sends focus messages.
  if (g_focus && !IsWithin(g_focus, top)) g_focus = nullptr;
  return old;
}

HWND GetForegroundWindow() { return Find(g_foreground) ? g_foreground : nullptr; }

// A null or dead window clears the foreground, so a test can see who brings a window forward next.
BOOL SetForegroundWindow(HWND window) {
  if (!Find(window)) {
    g_foreground = nullptr;
    return FALSE;
  }
  // SetActiveWindow also sets the foreground, but only calls that come through here are counted.
  ++g_foregroundSwitches;
  SetActiveWindow(window);
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  Window* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = nf::win::ScreenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, nf::win::ClientWidth(*w), nf::win::ClientHeight(*w)};
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  Window* w = Find(window);
  if (!w || !point) return FALSE;
  // For a captioned window at (100, 100) with a frame of 3 and a caption of 23, the client origin
  // is (103, 126), so screen point (110, 130) becomes (7, 4).
  POINT o = nf::win::ClientOriginOnScreen(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  Window* w = Find(window);
  if (!w || !point) return FALSE;
  POINT o = nf::win::ClientOriginOnScreen(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // A handle that is null or not found keeps the origin (0, 0), which means screen coordinates.
  // Mapping from a client origin of (103, 126) to null adds 103 and 126.
  POINT a{0, 0}, b{0, 0};
  if (Window* f = Find(from)) a = nf::win::ClientOriginOnScreen(*f);
  if (Window* t = Find(to)) b = nf::win::ClientOriginOnScreen(*t);
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Updates the record first and sends messages afterwards, so handlers see the final rectangle and
// Z order. Only real changes of position or size produce WM_MOVE and WM_SIZE.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const RECT old = w->rect;
  if (!(flags & SWP_NOMOVE)) {
    // Right and bottom are derived from the old size, so a move alone keeps width and height.
    w->rect.right = x + (old.right - old.left);
    w->rect.bottom = y + (old.bottom - old.top);
    w->rect.left = x;
    w->rect.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // Measured from the left and top just set above, so the move must come first. Negative sizes
    // become 0.
    w->rect.right = w->rect.left + std::max(0, cx);
    w->rect.bottom = w->rect.top + std::max(0, cy);
  }
  if (!(flags & SWP_NOZORDER)) {
    auto& s = nf::win::SiblingsOf(*w);
    // Taken out before the new place is searched. With A, B, C, placing C after A gives A, B and
    // then A, C, B.
    s.erase(std::remove(s.begin(), s.end(), window), s.end());
    if (insertAfter == HWND_TOPMOST) {
      if (!w->parent) w->exStyle |= WS_EX_TOPMOST;
      s.insert(s.begin(), window);
    } else if (insertAfter == HWND_NOTOPMOST) {
      w->exStyle &= ~WS_EX_TOPMOST;
      s.insert(s.begin(), window);
    } else if (insertAfter == HWND_TOP) {
      s.insert(s.begin(), window);
    } else if (insertAfter == HWND_BOTTOM) {
      s.push_back(window);
    } else {
      auto it = std::find(s.begin(), s.end(), insertAfter);
      // An insertAfter that is not among the siblings puts the window at the bottom.
      s.insert(it == s.end() ? s.end() : it + 1, window);
    }
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  w = Find(window);
  // A show or hide handler may have destroyed the window. The request was carried out, so this
  // still counts as success.
  if (!w) return TRUE;
  const bool moved = w->rect.left != old.left || w->rect.top != old.top;
  const bool sized = (w->rect.right - w->rect.left) != (old.right - old.left) ||
                     (w->rect.bottom - w->rect.top) != (old.bottom - old.top);
  if (moved) {
    SendMessageW(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->rect.left), static_cast<WORD>(w->rect.top)));
  }
  w = Find(window);
  if (w && sized) SendSize(*w);
  if ((w = Find(window)) && !(flags & SWP_NOREDRAW) && (moved || sized)) InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  if (!SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW)))
    return FALSE;
  // SetWindowPos invalidates only after a real change. This call makes an unchanged rectangle
  // repaint as well, and a changed one is counted twice in invalidations.
  if (repaint) InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

namespace {
// Searches depth first, children from top to bottom. A child is tried only if its parent is
// visible and contains the point, so parts sticking out of the parent cannot be hit.
HWND DeepestAt(HWND window, POINT screen) {
  Window* w = Find(window);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  RECT r = nf::win::ScreenRect(*w);
  if (!PtInRect(&r, screen)) return nullptr;
  for (HWND c : w->children) {
    if (HWND hit = DeepestAt(c, screen)) return hit;
  }
  return window;
}
}  // namespace

HWND WindowFromPoint(POINT point) {
  for (HWND top : nf::win::TopLevels()) {
    if (HWND hit = DeepestAt(top, point)) return hit;
  }
  return nullptr;
}

// Takes a point in the parent's client coordinates and looks at direct children only, hidden ones
// included. WindowFromPoint instead skips hidden windows and descends to the deepest hit.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Window* p = Find(parent);
  if (!p) return nullptr;
  POINT screen = point;
  ClientToScreen(parent, &screen);
  for (HWND c : p->children) {
    Window* w = Find(c);
    RECT r = nf::win::ScreenRect(*w);
    if (PtInRect(&r, screen)) return c;
  }
  RECT client{0, 0, nf::win::ClientWidth(*p), nf::win::ClientHeight(*p)};
  return PtInRect(&client, point) ? parent : nullptr;
}

// Ignores the rectangle and marks the whole window. Direct children are marked too, but only the
// window named in the call has its counter raised.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  Window* w = Find(window);
  if (!w) return FALSE;
  w->invalid = true;
  ++w->invalidations;
  for (HWND c : w->children) {
    if (Window* cw = Find(c)) cw->invalid = true;
  }
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  Window* w = Find(window);
  if (!w) return FALSE;
  // A hidden window keeps its invalid mark, so it is painted by the first update after it becomes
  // visible.
  if (!nf::win::IsVisibleChain(*w)) return TRUE;
  if (w->invalid) {
    // Cleared before WM_PAINT, so a handler that invalidates the window again leaves it marked for
    // the next update.
    w->invalid = false;
    SendMessageW(window, WM_PAINT, 0, 0);
  }
  if (!(w = Find(window))) return TRUE;
  // A paint handler may change the child list, so a copy is walked. Children gone by then are
  // turned away by the lookup in the nested call.
  std::vector<HWND> children = w->children;
  for (HWND c : children) UpdateWindow(c);
  return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, void*, UINT flags) {
  // Invalidating first lets one call with both flags mark the window and paint it at once.
  if (flags & RDW_INVALIDATE) InvalidateRect(window, rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_UPDATENOW) UpdateWindow(window);
  return Find(window) ? TRUE : FALSE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  g_cursor = POINT{x, y};
  return TRUE;
}

// Sizes are given for 96 DPI and scaled. At 144 DPI the caption is 23 * 144 / 96 = 34.5, rounded
// to 35. Borders stay 1 pixel, and an index not listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return nf::win::ScaleForDpi(1920);
    case SM_CYSCREEN:
      return nf::win::ScaleForDpi(1080);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return nf::win::ScaleForDpi(17);
    case SM_CYCAPTION:
      return nf::win::ScaleForDpi(23);
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return nf::win::ScaleForDpi(3);
    case SM_CXICON:
    case SM_CYICON:
      return nf::win::ScaleForDpi(32);
    case SM_CYMENU:
      return nf::win::ScaleForDpi(20);
    case SM_CXSMICON:
    case SM_CYSMICON:
      return nf::win::ScaleForDpi(16);
    default:
      return 0;
  }
}

BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL PtInRect(const RECT* rect, POINT point) {
  // Right and bottom are exclusive: {0, 0, 10, 10} contains (9, 9) but not (10, 10), so adjoining
  // rectangles never share a point.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Each side moves, so the width changes by twice dx: {10, 10, 20, 20} inflated by 2 and 2
  // becomes {8, 8, 22, 22}. Negative values shrink it.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Built in a local, so out may be the same rectangle as a or b. Rectangles that only touch, such
  // as {0, 0, 10, 10} and {10, 0, 20, 10}, count as not intersecting.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

namespace nf {
// Returns the full number even when it exceeds max, so a caller can pass a null out first to learn
// the size needed.
int TopLevelWindows(HWND* out, int max) {
  auto& tops = win::TopLevels();
  int n = 0;
  for (HWND top : tops) {
    if (out && n < max) out[n] = top;
    ++n;
  }
  return n;
}
int LiveWindowCount() { return win::CountWindows(); }
void AddWindowDestroyListener(WindowDestroyListener listener) { DestroyListeners().push_back(listener); }
void RemoveWindowDestroyListener(WindowDestroyListener listener) {
  auto& listeners = DestroyListeners();
  // Drops every entry equal to the listener, so one added twice is removed by a single call.
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}
int ForegroundSwitchCount() { return g_foregroundSwitches; }
int InvalidationCount(HWND window) {
  Window* w = Find(window);
  return w ? w->invalidations : 0;
}
}  // namespace nf
