// Internal: the window records behind the handles. Only the window system's own files include this.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/dialog.h"
#include "platform/win32/snapshot.h"
#include "platform/win32/ui_driver.h"
#include "platform/win32/window.h"

namespace nf::win {

// What a control class keeps beyond the generic window record.
class ControlState {
 public:
  virtual ~ControlState() = default;
  // Snapshot lines below the control's own line; each starts with indent.
  virtual void Describe(std::string& out, const std::string& indent, const SnapshotOptions& options) const;
};

// Colours and brush the last paint of the window got from its parent's WM_CTLCOLOR* answer.
struct PaintRecord {
  bool painted = false;
  UINT message = 0;
  COLORREF text = 0;
  COLORREF back = 0;
  bool brushKnown = false;
  COLORREF brush = 0;
};

struct DialogInfo {
  int templateId = 0;
  std::u16string kind = u"Dialog";
  SIZE baseUnits{0, 0};
  DLGPROC proc = nullptr;
  LONG_PTR msgResult = 0;
  LONG_PTR user = 0;
  HFONT font = nullptr;
  bool ownsFont = false;
  int defaultId = 1;  // IDOK
};

struct Window {
  HWND handle = nullptr;
  std::u16string className;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  std::vector<HWND> children;  // Z order, top first
  RECT rect{0, 0, 0, 0};       // window rectangle, in the parent's client coordinates or on the screen
  std::u16string text;
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  HFONT font = nullptr;
  LONG_PTR userData = 0;
  bool invalid = true;
  bool destroying = false;
  int invalidations = 0;
  std::unique_ptr<ControlState> state;
  std::unique_ptr<DialogInfo> dialog;
  PaintRecord paint;
};

Window* Find(HWND window);
// Top-level windows in Z order, top first.
std::vector<HWND>& TopLevels();
// The siblings list a window lives in.
std::vector<HWND>& SiblingsOf(const Window& window);

// Frame widths: left, top, right, bottom.
RECT NonClientInsets(const Window& window);
int ClientWidth(const Window& window);
int ClientHeight(const Window& window);
// Screen position of the window's client origin.
POINT ClientOriginOnScreen(const Window& window);
// Window rectangle on the screen.
RECT ScreenRect(const Window& window);
bool IsVisibleChain(const Window& window);
HWND TopLevelOf(HWND window);

// The state a control's procedure keeps, made on its first message.
template <class T>
T& EnsureState(Window& window) {
  if (!window.state) window.state = std::make_unique<T>();
  return static_cast<T&>(*window.state);
}

// The state of a control window when it is of type T.
template <class T>
T* StateOf(HWND window) {
  Window* w = Find(window);
  return w ? dynamic_cast<T*>(w->state.get()) : nullptr;
}

// Creates a window; prepare runs after the record exists and before any message is sent.
HWND CreateWindowInternal(DWORD exStyle, const std::u16string& className, const std::u16string& text, DWORD style,
                          RECT rect, HWND parent, UINT_PTR id, HINSTANCE instance, LPVOID param,
                          void (*prepare)(Window&, void*), void* prepareContext);

// Text helpers shared by the controls.
int CopyText(const std::u16string& text, LPWSTR buffer, int bufferMax);
std::u16string TextOf(LPCWSTR text);
std::string Utf8(const std::u16string& text);
std::string Quote(const std::u16string& text);

// Sends WM_CTLCOLOR* to the parent with a DC of the window and keeps what came back (what a paint does).
void PaintWithParentColours(HWND window, UINT ctlColorMessage);
// The standard WM_NOTIFY of a control to its parent.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);
LRESULT CommandToParent(HWND control, WORD code);
int ScaleForDpi(int pixelsAt96);
int RoundedMulDiv(int number, int numerator, int denominator);

// The built-in classes' procedures.
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewProc(HWND, UINT, WPARAM, LPARAM);

void EraseWindowRecord(HWND window);
int CountWindows();

// The dialog manager's creation, also for the generated windows (message box, credential prompt).
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC proc,
                              LPARAM param, int templateId, const std::u16string& kind);

// Runs a dialog modally over its owner (disabled meanwhile) with the dialog manager's keyboard
// handling, then destroys it.
INT_PTR RunOwnedModal(HWND dialog, HWND parent);

void RecordUnattended(const UnattendedClose& close);

// Modal loop nesting, for UiWait::depth.
int& ModalDepth();

}  // namespace nf::win

namespace nf {
// Drops the EndDialog record of a dialog once its modal loop has returned.
void ForgetEndedDialog(HWND dialog);
}  // namespace nf
