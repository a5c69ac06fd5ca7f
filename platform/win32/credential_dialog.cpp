// The credential prompt window, filled in by the UI driver like any dialog.
#include <vector>

#include "platform/win32/controls.h"
#include "platform/win32/credential_dialog.h"
#include "platform/win32/window_tree.h"

namespace nf {
namespace {
// Lives on the stack of RunCredentialDialog and is shared with PromptProc by pointer. It stays
// valid because that function does not return before the modal run is over.
struct PromptContext {
  const CredentialDialogRequest* request;
  CredentialDialogResult result;
};

std::u16string TextOfItem(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  // One character more than the length leaves room for the terminator, and the resize then cuts to
  // what was copied: "bob" needs a buffer of 4 and ends with size 3. An empty field goes from 1 to
  // 0.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
  return text;
}

INT_PTR PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* context = reinterpret_cast<PromptContext*>(lParam);
    // Only WM_INITDIALOG brings the context in lParam, so it is kept in the window for later
    // commands.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    SetDlgItemTextW(dialog, kCredentialUserId, context->request->user.c_str());
    if (context->request->showDomain) SetDlgItemTextW(dialog, kCredentialDomainId, context->request->domain.c_str());
    // Focus goes to the first field still to be filled: the user name when none was given,
    // otherwise the password.
    SetFocus(GetDlgItem(dialog, context->request->user.empty() ? kCredentialUserId : kCredentialPasswordId));
    // FALSE tells the dialog code to leave the focus where it was just put; TRUE would let it
    // choose the default control.
    return FALSE;
  }
  if (message == WM_COMMAND) {
    auto* context = reinterpret_cast<PromptContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
    const int id = LOWORD(wParam);
    if (id == IDOK) {
      // The fields are read before EndDialog, while the controls still exist. The domain is read
      // only when its field was created.
      context->result.accepted = true;
      context->result.user = TextOfItem(dialog, kCredentialUserId);
      context->result.password = TextOfItem(dialog, kCredentialPasswordId);
      if (context->request->showDomain) context->result.domain = TextOfItem(dialog, kCredentialDomainId);
      EndDialog(dialog, IDOK);
    } else if (id == IDCANCEL) {
      // Cancelling leaves the result as it was initialised, with nothing typed copied into it.
      EndDialog(dialog, IDCANCEL);
    }
    return TRUE;
  }
  return FALSE;
}
}  // namespace

CredentialDialogResult RunCredentialDialog(const CredentialDialogRequest& request) {
  PromptContext context{&request, {}};
  // The templates hold bare pointers into the request's strings, so the request must outlive the
  // creation of the dialog. Labels use id 0xFFFF because nothing looks them up.
  std::vector<DialogItemTemplate> items = {
      {.id = kCredentialMessageId, .className = WC_STATICW, .text = request.message.c_str(), .style = WS_VISIBLE, .x = 7, .y = 7, .cx = 226, .cy = 20},
      {.id = 0xFFFF, .className = WC_STATICW, .text = u"User name:", .style = WS_VISIBLE, .x = 7, .y = 32, .cx = 60, .cy = 8},
      {.id = kCredentialUserId, .className = WC_EDITW, .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 70, .y = 30, .cx = 163, .cy = 12},
      {.id = 0xFFFF, .className = WC_STATICW, .text = u"Password:", .style = WS_VISIBLE, .x = 7, .y = 50, .cx = 60, .cy = 8},
      {.id = kCredentialPasswordId, .className = WC_EDITW, .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, .x = 70, .y = 48, .cx = 163, .cy = 12},
  };
  // Top of the button row: 68 without the domain field, 86 when that row is inserted above it.
  short y = 68;
  if (request.showDomain) {
    items.push_back({.id = 0xFFFF, .className = WC_STATICW, .text = u"Domain:", .style = WS_VISIBLE, .x = 7, .y = 68, .cx = 60, .cy = 8});
    items.push_back({.id = kCredentialDomainId, .className = WC_EDITW, .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 70, .y = 66, .cx = 163, .cy = 12});
    y = 86;
  }
  items.push_back({.id = IDOK, .className = WC_BUTTONW, .text = u"OK", .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, .x = 129, .y = y, .cx = 50, .cy = 14});
  items.push_back({.id = IDCANCEL, .className = WC_BUTTONW, .text = u"Cancel", .style = WS_VISIBLE | WS_TABSTOP, .x = 183, .y = y, .cx = 50, .cy = 14});
  // The height follows the button row: 68 + 21 = 89, or 86 + 21 = 107 with a domain, which leaves
  // 7 units below buttons 14 high. The items pointer is taken only now, since an earlier push_back
  // could have moved the vector's storage.
  DialogTemplate t{.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
                   .cx = 240, .cy = static_cast<short>(y + 21), .caption = request.caption.c_str(), .pointSize = 9,
                   .faceName = u"Segoe UI", .items = items.data(), .itemCount = items.size()};
  HWND prompt = win::CreateDialogFromTemplate(nullptr, t, request.owner, PromptProc, reinterpret_cast<LPARAM>(&context),
                                              0, u"CredentialPrompt");
  // If the window cannot be created, the caller gets a default result and no modal run starts.
  if (!prompt) return {};
  // Must finish before the context is read, because PromptProc fills it during this call.
  win::RunOwnedModal(prompt, request.owner);
  return context.result;
}

}  // namespace nf
