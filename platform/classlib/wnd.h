// CWnd: a C++ object attached to a window. Attached windows run their messages through the object's
// message map (AfxWndProc); handles without an object get temporary wrappers (FromHandle).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/classlib/message_map.h"
#include "platform/win32/dialog.h"
#include "platform/win32/window.h"

class CDC;
class CFont;
class CMenu;

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object of a window, a temporary wrapper when the window has none; null for a null handle.
  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window);

  BOOL Attach(HWND window);
  HWND Detach();
  // Attaches and routes the window's messages through this object (the old procedure is the default).
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID param = nullptr);
  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL DestroyWindow();

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default processing of the message being handled.
  LRESULT Default();
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual void PostNcDestroy();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  CWnd* SetFocus();

  void SetWindowText(LPCWSTR text);
  void SetWindowText(const std::u16string& text) { SetWindowText(text.c_str()); }
  int GetWindowText(LPWSTR buffer, int bufferMax) const;
  void GetWindowText(std::u16string& text) const;
  int GetWindowTextLength() const;

  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;

  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void MapWindowPoints(CWnd* to, LPRECT rect) const;
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void UpdateWindow();
  BOOL SetForegroundWindow();

  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  CDC* GetDC();
  int ReleaseDC(CDC* dc);

  // Runs the modal loop of this window until EndModalLoop; returns its result.
  int RunModalLoop();
  void EndModalLoop(int result);

  // Placement targets of SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // The base handlers: default processing.
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT create);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  afx_msg void OnContextMenu(CWnd* window, CPoint point);
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT draw);
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);
  afx_msg void OnSetFocus(CWnd* old);

  WNDPROC m_pfnSuper = nullptr;

 protected:
  // The object that the next window created on this thread attaches to before its first message.
  static void HookWindowCreate(CWnd* window);
  static void UnhookWindowCreate();
  bool m_temporary = false;
  explicit CWnd(HWND placement);
  template <class T>
  friend T* AfxWrapWindow(HWND window);

  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
};

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A wrapper of class T for a window: its attached object when that is a T, else a T kept for the
// window's life that is not attached (as FromHandle, but of the class the caller asks for).
template <class T>
T* AfxWrapWindow(HWND window) {
  if (!window) return nullptr;
  if (auto* attached = dynamic_cast<T*>(CWnd::FromHandlePermanent(window))) return attached;
  struct Borrowed : T {
    explicit Borrowed(HWND h) {
      this->m_hWnd = h;
      this->m_temporary = true;
    }
  };
  static auto& map = *new std::map<HWND, std::unique_ptr<T>>;
  auto& slot = map[window];
  if (!slot || slot->m_hWnd != window) slot = std::make_unique<Borrowed>(window);
  return slot.get();
}
// The app's pre-translation (when there is an app object), else the window chain's.
BOOL AfxPreTranslateMessage(MSG* msg);
// The window that owns modal windows of a parent: its top-level window, else the app's main window,
// else the active window.
HWND AfxGetSafeOwner(CWnd* parent);
CWnd* AfxGetMainWnd();
