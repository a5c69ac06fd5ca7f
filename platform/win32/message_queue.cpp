// The thread's message queue, sending, dispatching and the default window procedure.
#include <chrono>
#include <deque>
#include <mutex>

#include "platform/kernel/kernel.h"
#include "platform/win32/gdi.h"
#include "platform/win32/ui_driver.h"
#include "platform/win32/window_tree.h"

using nf::win::Find;
using nf::win::Window;

namespace {
// Holds one process-wide queue of posted messages and a separate quit request, both guarded by
// this mutex, while sent messages run the window procedure directly. GetMessageW draws on
// PeekMessageW and, when nothing matches, lets the UI driver act and looks again. DispatchMessageW
// goes through SendMessageW to the window's procedure, and DefWindowProcW answers what a procedure
// passes on. The mutex is not recursive, so code holding it must not call a function here that
// locks it again.
std::mutex g_queueMutex;
// The function-local static is built on first use, so static initialisers in other files can post
// without depending on initialisation order.
std::deque<MSG>& Queue() {
  static std::deque<MSG> queue;
  return queue;
}
// Quitting is a flag, not a queue entry: several PostQuitMessage calls before it is taken give one
// WM_QUIT, carrying the last code.
bool g_quitPending = false;
int g_quitCode = 0;

DWORD Now() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the value wraps after about 49.7 days; compare times by
  // unsigned subtraction.
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool InRange(UINT message, UINT low, UINT high) { return (low == 0 && high == 0) || (message >= low && message <= high); }

bool WindowMatches(HWND filter, HWND target) {
  if (!filter) return true;
  if (filter == target) return true;
  return IsChild(filter, target) != FALSE;
}

// Time and cursor position are taken here, so a posted message carries those of its posting, not
// of its retrieval.
MSG Make(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{window, message, wParam, lParam, Now(), {0, 0}};
  GetCursorPos(&m.pt);
  return m;
}
}  // namespace

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w || !w->proc) {
    SetLastError(1400);  // invalid window handle
    return 0;
  }
  // Runs on the caller's thread with the queue mutex free, so the procedure may post or peek. Do
  // not use w afterwards: the procedure may have destroyed the window.
  return w->proc(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m = Make(window, message, wParam, lParam);
  std::lock_guard<std::mutex> lock(g_queueMutex);
  // A null window is accepted and queued; DispatchMessageW later ignores such a message.
  if (window && !Find(window)) {
    SetLastError(1400);
    return FALSE;
  }
  Queue().push_back(m);
  return TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  std::lock_guard<std::mutex> lock(g_queueMutex);
  auto& q = Queue();
  for (auto it = q.begin(); it != q.end(); ++it) {
    // Messages that fail the filter stay where they are, so their order is kept for a later call.
    if (!InRange(it->message, filterMin, filterMax) || !WindowMatches(window, it->hwnd)) continue;
    if (msg) *msg = *it;
    // The erase invalidates the iterator, so the function must return without advancing the loop.
    if (removeFlags & PM_REMOVE) q.erase(it);
    return TRUE;
  }
  // Considered only after no queued message matched, so posted work comes out before the quit. The
  // window filter is not applied, but a message range without WM_QUIT holds it back.
  if (g_quitPending && InRange(WM_QUIT, filterMin, filterMax)) {
    if (msg) *msg = Make(nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0);
    if (removeFlags & PM_REMOVE) g_quitPending = false;
    return TRUE;
  }
  return FALSE;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  MSG local{};
  MSG* out = msg ? msg : &local;
  for (;;) {
    if (PeekMessageW(out, window, filterMin, filterMax, PM_REMOVE)) return out->message == WM_QUIT ? FALSE : TRUE;
    nf::UiWait wait;
    wait.kind = nf::UiWaitKind::kIdle;
    wait.depth = nf::win::ModalDepth();
    nf::UiDriverHook* driver = nf::GetUiDriver();
    // An action need not have queued a message that passes this filter, so the loop peeks again
    // instead of assuming one.
    if (driver && driver->NextAction(wait)) continue;
    // Nobody will ever post anything: end the caller's loop instead of waiting for ever.
    nf::win::RecordUnattended(nf::UnattendedClose{nf::UiWaitKind::kIdle, 0, u"Idle", u"", "WM_QUIT"});
    *out = Make(nullptr, WM_QUIT, 0, 0);
    return FALSE;
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  WCHAR c = 0;
  UINT vk = static_cast<UINT>(msg->wParam);
  if (vk == VK_RETURN) {
    c = u'\r';
  } else if (vk == VK_ESCAPE) {
    c = 0x1B;
  } else if (vk == VK_BACK) {
    c = 0x08;
  } else if (vk == VK_TAB) {
    c = u'\t';
  } else if (vk == VK_SPACE || (vk >= '0' && vk <= '9')) {
    c = static_cast<WCHAR>(vk);
  } else if (vk >= 'A' && vk <= 'Z') {
    // Letters come out in lower case whatever the Shift state: 'A' (65) becomes 'a' (97).
    c = static_cast<WCHAR>(vk + 32);
  }
  if (!c) return FALSE;
  // The character comes next, before anything queued after the key.
  MSG m = Make(msg->hwnd, WM_CHAR, c, msg->lParam);
  std::lock_guard<std::mutex> lock(g_queueMutex);
  Queue().push_front(m);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
  std::lock_guard<std::mutex> lock(g_queueMutex);
  g_quitPending = true;
  g_quitCode = exitCode;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

namespace {
COLORREF DefaultBackground(UINT message) {
  return (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) ? GetSysColor(COLOR_WINDOW)
                                                                        : GetSysColor(COLOR_BTNFACE);
}
}  // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  switch (message) {
    // The window's text is first set here, so a procedure that keeps WM_NCCREATE to itself must
    // store the text on its own.
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      if (cs) w->text = nf::win::TextOf(cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      w->text = nf::win::TextOf(reinterpret_cast<LPCWSTR>(lParam));
      w->invalid = true;
      return TRUE;
    case WM_GETTEXT:
      return nf::win::CopyText(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is the redraw flag; without it the new font shows only at the next
      // repaint.
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) w->invalid = true;
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off before comparing, so 0xF063 still counts as SC_CLOSE
      // (0xF060).
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_NCHITTEST: {
      // The coordinates are sign-extended, so points left of or above the screen origin stay
      // negative.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT screen = nf::win::ScreenRect(*w);
      if (!PtInRect(&screen, p)) return HTNOWHERE;
      POINT o = nf::win::ClientOriginOnScreen(*w);
      RECT client{o.x, o.y, o.x + nf::win::ClientWidth(*w), o.y + nf::win::ClientHeight(*w)};
      if (PtInRect(&client, p)) return HTCLIENT;
      RECT in = nf::win::NonClientInsets(*w);
      // The left inset serves as the frame's thickness. With insets of 3 at the left and 26 at the
      // top, rows 3 to 25 below the window's top are caption and rows 0 to 2 are border.
      if (p.y < screen.top + in.top && p.y >= screen.top + in.left) return HTCAPTION;
      return HTBORDER;
    }
    case WM_CONTEXTMENU:
      // A child passes the right click up until some window acts on it.
      if (w->parent) return SendMessageW(w->parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, DefaultBackground(message));
      // The brush has the same system colour as the text background set above, so text blends into
      // the filled area.
      return reinterpret_cast<LRESULT>(
          GetSysColorBrush(message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    default:
      return 0;
  }
}

namespace nf {
int QueuedMessageCount() {
  std::lock_guard<std::mutex> lock(g_queueMutex);
  // A pending quit counts as one message although it is not in the deque.
  return static_cast<int>(Queue().size()) + (g_quitPending ? 1 : 0);
}
void ClearMessageQueue() {
  std::lock_guard<std::mutex> lock(g_queueMutex);
  Queue().clear();
  // The exit code can stay, since it is read only while the flag is set.
  g_quitPending = false;
}
}  // namespace nf
