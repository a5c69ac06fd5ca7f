/*
 * Binds C++ objects to window handles and routes window messages through them. A permanent map
 * holds attached objects and a temporary map holds wrappers made on demand for other handles.
 * Messages enter at AfxWndProc, which finds the permanent object and calls its WindowProc; that
 * tries the message map and then falls back to the procedure that was replaced, or to the system
 * default. New windows are attached by a creation hook, and a destroy listener removes handles
 * from both maps when windows go away.
 */
#include "platform/classlib/wnd.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/classlib/afxwin.h"
#include "platform/classlib/gdi_objects.h"
#include "platform/win32/gdi.h"

IMPLEMENT_DYNAMIC(CWnd, CObject)


namespace {

// Kept for the whole process: temporary wrappers may be handed out until the very end.
std::map<HWND, CWnd*>& Permanent() {
  static auto& map = *new std::map<HWND, CWnd*>;
  return map;
}
std::map<HWND, std::unique_ptr<CWnd>>& Temporary() {
  static auto& map = *new std::map<HWND, std::unique_ptr<CWnd>>;
  return map;
}

struct CurrentMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// This is a stack because a handler can send another message, which enters AfxWndProc again before
// the first has returned. The last entry is the message being handled now.
std::vector<CurrentMessage>& Current() {
  static auto& stack = *new std::vector<CurrentMessage>;
  return stack;
}

// The object waiting for its window; null when no creation is pending.
CWnd* g_windowToHook = nullptr;
HHOOK g_creationHook = nullptr;

// On HCBT_CREATEWND wParam is the handle of the window being created. Subclassing at this point
// lets the object see the messages sent during creation.
LRESULT CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && g_windowToHook) {
    CWnd* window = g_windowToHook;
    // Cleared before subclassing so that one window takes the object. Windows created later, such
    // as children made inside a creation handler, pass through unhooked.
    g_windowToHook = nullptr;
    window->SubclassWindow(reinterpret_cast<HWND>(wParam));
  }
  return CallNextHookEx(g_creationHook, code, wParam, lParam);
}

// Clears the object's handle as well as the map entry, so an object that outlives its window does
// not later act on a dead or reused handle.
void ForgetWindow(HWND window) {
  auto& permanent = Permanent();
  auto it = permanent.find(window);
  if (it != permanent.end()) {
    it->second->m_hWnd = nullptr;
    permanent.erase(it);
  }
  Temporary().erase(window);
}

struct DestroyListenerRegistration {
  DestroyListenerRegistration() { nf::AddWindowDestroyListener(&ForgetWindow); }
  // The library can be unloaded with the module that loaded it, while the window system stays.
  ~DestroyListenerRegistration() { nf::RemoveWindowDestroyListener(&ForgetWindow); }
} g_destroyListener;

// Sets the handle directly instead of calling Attach, so the wrapper stays out of the permanent
// map and receives no messages.
class CTempWnd : public CWnd {
 public:
  explicit CTempWnd(HWND window) { m_hWnd = window; }
  void MarkTemporary() { m_temporary = true; }
};

}  // namespace

// These hold special placement values, not real windows. The constructor they use sets
// m_temporary, which makes the destructor return before it treats the value as a window.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

CWnd::CWnd(HWND placement) : m_hWnd(placement), m_temporary(true) {}

CWnd::~CWnd() {
  // A temporary object does not own its window, so destroying the wrapper leaves the window alone.
  if (m_temporary || !m_hWnd) return;
  // The object goes first: its window goes with it, as in the library.
  HWND window = m_hWnd;
  if (::IsWindow(window)) {
    // The old procedure is put back only while AfxWndProc is still the installed one. If other
    // code has subclassed the window since, writing m_pfnSuper here would cut that code out of the
    // chain.
    if (m_pfnSuper && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == AfxWndProc) {
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    // The entry goes before the window does. Messages sent during DestroyWindow then find no
    // object in the map and cannot call into one that is being destructed.
    Permanent().erase(window);
    m_hWnd = nullptr;
    ::DestroyWindow(window);
  } else {
    Permanent().erase(window);
  }
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  auto& permanent = Permanent();
  auto it = permanent.find(window);
  return it == permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND window) {
  if (!window) return nullptr;
  if (CWnd* permanent = FromHandlePermanent(window)) return permanent;
  auto& temporary = Temporary();
  auto it = temporary.find(window);
  if (it != temporary.end()) return it->second.get();
  // The wrapper is cached, so repeated calls for a handle return the same pointer. It belongs to
  // the map: callers must not delete it, and it dies when the window is destroyed or an object is
  // attached to the handle.
  auto wrapper = std::make_unique<CTempWnd>(window);
  wrapper->MarkTemporary();
  CWnd* result = wrapper.get();
  temporary[window] = std::move(wrapper);
  return result;
}

BOOL CWnd::Attach(HWND window) {
  // Keeps the pairing one to one: an object that already has a window, or a window that already
  // has an object, is refused.
  if (!window || m_hWnd || FromHandlePermanent(window)) return FALSE;
  m_hWnd = window;
  Permanent()[window] = this;
  // This deletes any wrapper that FromHandle made for the handle, so pointers to it must not be
  // used after an attach.
  Temporary().erase(window);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  // Only the pairing is undone here. The window procedure is left as it is, which is why
  // UnsubclassWindow restores it first.
  if (window) Permanent().erase(window);
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  // Attaching comes first because AfxWndProc looks the object up by handle; a message arriving
  // with no entry would go straight to the system default.
  if (!Attach(window)) return FALSE;
  // The call returns the procedure it replaces, which DefWindowProc then uses for messages the
  // object does not handle.
  m_pfnSuper = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  // A missing control yields a null handle, which Attach refuses, so the result is FALSE.
  return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // Must run before Detach, which clears the m_hWnd needed here.
  if (m_hWnd && m_pfnSuper) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::HookWindowCreate(CWnd* window) {
  // The hook is installed once and then stays. Whether it acts depends on g_windowToHook alone.
  if (!g_creationHook) g_creationHook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, 0);
  g_windowToHook = window;
}

void CWnd::UnhookWindowCreate() { g_windowToHook = nullptr; }

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  HookWindowCreate(this);
  // The rectangle holds edges but the call takes a size: left 10, top 20, right 110, bottom 70
  // gives a window of 100 by 50. For a child window the menu parameter carries the control id.
  HWND window = CreateWindowExW(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), AfxGetResourceHandle(), param);
  // If creation failed before the hook ran, the object would still be pending and the next
  // unrelated window would attach to it.
  UnhookWindowCreate();
  // Succeeds only when the hook has attached this object to the very window that was returned.
  return window && m_hWnd == window;
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!DispatchThroughMap(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window goes back to its former procedure, so a system control keeps its built-in
  // behaviour. CallWindowProcW is used because the stored value may be a handle instead of a plain
  // function address.
  if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  // Outside message handling there is nothing to repeat, so the result is 0.
  if (Current().empty()) return 0;
  // Copied because default processing can re-enter AfxWndProc and push onto the vector, which may
  // move its elements. The original parameters are replayed, so changes a handler made to its own
  // arguments have no effect here.
  const CurrentMessage m = Current().back();
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::PostNcDestroy() {}

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = CWnd::FromHandlePermanent(window);
  if (!object) return ::DefWindowProcW(window, message, wParam, lParam);
  Current().push_back(CurrentMessage{window, message, wParam, lParam});
  LRESULT result = object->WindowProc(message, wParam, lParam);
  Current().pop_back();
  // The map is asked again because a handler may have detached or deleted the object, and the
  // pointer is used only if it is still registered.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(window) == object) {
    // Handle and map entry are cleared before PostNcDestroy, so an override may delete the object:
    // the destructor then sees a null handle and returns at once. Nothing touches the object after
    // that call.
    object->m_hWnd = nullptr;
    Permanent().erase(window);
    object->PostNcDestroy();
  }
  return result;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

// This and the other lookups below go through FromHandle, so a window without an object comes back
// as a map-owned temporary wrapper and a null handle as null.
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPWSTR buffer, int bufferMax) const { return ::GetWindowTextW(m_hWnd, buffer, bufferMax); }
void CWnd::GetWindowText(std::u16string& text) const {
  // The extra unit is for the terminator: a title of 5 units gets a buffer of 6, and the resize to
  // the returned count of 5 drops the terminator again.
  text.assign(static_cast<size_t>(GetWindowTextLength()) + 1, u'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()))));
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }

namespace {
BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT flags) {
  // Removal comes before addition, so a bit in both masks ends up set: style 0110, remove 0010 and
  // add 1000 give 1100.
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, index)), changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  SetWindowLongPtrW(window, index, static_cast<LONG_PTR>(changed));
  // The fixed flags suppress size, position, order and activation changes, leaving the caller's
  // flags, such as SWP_FRAMECHANGED, to take effect.
  if (flags) ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags); }
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) { return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags); }

void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
// A RECT is laid out as two POINTs, top-left then bottom-right, so both corners are mapped in one
// call. A null window stands for the screen.
void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<POINT*>(rect), 2);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // A null insertAfter passes a null handle, which is the same value as HWND_TOP; SWP_NOZORDER in
  // the flags is needed to keep the order.
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

// The device context has to be given back through ReleaseDC on the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }

int CWnd::RunModalLoop() {
  // The filter reports true when AfxPreTranslateMessage has claimed the message.
  return static_cast<int>(nf::RunModalLoop(m_hWnd, [](MSG* msg) { return AfxPreTranslateMessage(msg) != FALSE; }));
}

void CWnd::EndModalLoop(int result) { ::EndDialog(m_hWnd, result); }

// The base handlers ignore their arguments and let Default replay the current raw message, so a
// derived handler that calls its base passes on what the window was sent.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }

namespace {
// Offers the message to the target's object and then to each parent's, ending at the first that
// claims it. Windows without a permanent object are skipped. The style check matters because
// GetParent returns the owner of a popup, so the walk would otherwise go on into the owner's
// window.
BOOL WalkPreTranslateTree(MSG* msg) {
  for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
    if (CWnd* object = CWnd::FromHandlePermanent(window)) {
      if (object->PreTranslateMessage(msg)) return TRUE;
    }
    if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) break;  // stop at the top-level window
  }
  return FALSE;
}
}  // namespace

BOOL CWinApp::PreTranslateMessage(MSG* msg) { return msg ? WalkPreTranslateTree(msg) : FALSE; }

BOOL AfxPreTranslateMessage(MSG* msg) {
  if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg);
  return msg ? WalkPreTranslateTree(msg) : FALSE;
}

HWND AfxGetSafeOwner(CWnd* parent) {
  HWND owner = parent ? parent->m_hWnd : nullptr;
  if (!owner) {
    CWnd* main = AfxGetMainWnd();
    owner = main ? main->m_hWnd : ::GetActiveWindow();
  }
  // GA_ROOT climbs parents but not owners: a button gives the dialog it sits in, and a popup
  // dialog gives itself.
  return owner ? GetAncestor(owner, GA_ROOT) : nullptr;
}

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}
