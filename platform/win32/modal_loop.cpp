// The modal loop and the UI driver hook: a modal window never waits for input that cannot come.
#include <vector>

#include "platform/win32/window_tree.h"

namespace {
nf::UiDriverHook* g_driver = nullptr;
std::vector<nf::UnattendedClose>& Unattended() {
  static std::vector<nf::UnattendedClose> closes;
  return closes;
}

// More idle rounds than any script has actions: the dialog is ended whatever its handlers do.
constexpr int kMaxIdleRounds = 100000;

nf::UiWaitKind WaitKindOf(HWND window) {
  const std::u16string kind = nf::WindowKind(window);
  if (kind == u"MessageBox") return nf::UiWaitKind::kMessageBox;
  if (kind == u"CredentialPrompt") return nf::UiWaitKind::kCredentialPrompt;
  return nf::UiWaitKind::kDialog;
}

void Record(HWND dialog, const char* step) {
  std::u16string caption;
  if (nf::win::Window* w = nf::win::Find(dialog)) caption = w->text;
  nf::win::RecordUnattended(nf::UnattendedClose{WaitKindOf(dialog), nf::DialogTemplateId(dialog),
                                                nf::WindowKind(dialog), caption, step});
}
}  // namespace

namespace nf {

UiDriverHook* SetUiDriver(UiDriverHook* driver) {
  UiDriverHook* old = g_driver;
  g_driver = driver;
  return old;
}

UiDriverHook* GetUiDriver() { return g_driver; }

std::vector<UnattendedClose> UnattendedCloses() { return Unattended(); }
void ClearUnattendedCloses() { Unattended().clear(); }

void win::RecordUnattended(const UnattendedClose& close) { Unattended().push_back(close); }
void RecordUnattendedClose(const UnattendedClose& close) { Unattended().push_back(close); }

INT_PTR RunModalLoop(HWND dialog, const MessagePreTranslator& preTranslate) {
  if (!IsWindow(dialog)) return -1;
  if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  struct Depth {
    Depth() { ++win::ModalDepth(); }
    ~Depth() { --win::ModalDepth(); }
  } depth;
  INT_PTR result = -1;
  int stage = 0;
  int idleRounds = 0;
  for (;;) {
    if (DialogHasEnded(dialog, &result)) break;
    if (!IsWindow(dialog)) break;
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The application is ending: leave the quit for the outer loop, as the platform does.
        PostQuitMessage(static_cast<int>(msg.wParam));
        Record(dialog, "WM_QUIT");
        result = -1;
        break;
      }
      if (!preTranslate || !preTranslate(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      continue;
    }
    UpdateWindow(dialog);
    if (DialogHasEnded(dialog, &result) || !IsWindow(dialog)) break;
    if (++idleRounds > kMaxIdleRounds) {
      Record(dialog, "EndDialog");
      EndDialog(dialog, IDCANCEL);
      continue;
    }
    UiWait wait;
    wait.kind = WaitKindOf(dialog);
    wait.window = dialog;
    wait.templateId = DialogTemplateId(dialog);
    wait.depth = win::ModalDepth();
    if (g_driver && g_driver->NextAction(wait)) {
      stage = 0;
      continue;
    }
    // Nobody acts: close the window as a cancel, more firmly each round its handlers ignore it.
    switch (stage++) {
      case 0:
        Record(dialog, "WM_CLOSE");
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        break;
      case 1:
        Record(dialog, "IDCANCEL");
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        break;
      default:
        Record(dialog, "EndDialog");
        EndDialog(dialog, IDCANCEL);
        break;
    }
  }
  ForgetEndedDialog(dialog);
  return result;
}

}  // namespace nf
