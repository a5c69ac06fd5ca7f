// Message boxes as generated modal dialogs, answered by the UI driver like any other dialog.
#include <algorithm>
#include <vector>

#include "platform/win32/controls.h"
#include "platform/win32/icon.h"
#include "platform/win32/message_box.h"
#include "platform/win32/window_tree.h"

namespace {
// Turns the MB_* bits of a message box into an in-memory dialog template, runs it modally and
// returns the id it ended with. MessageBoxW takes the button ids from ButtonsOf, lays out icon,
// text and buttons, and hands a BoxContext to BoxProc as the creation parameter. BoxProc keeps
// that pointer in DWLP_USER and checks each command against the same id list. The context lives on
// MessageBoxW's stack, so the dialog must not use it after that call returns.
struct Buttons {
  std::vector<int> ids;
  // Result for a cancel when the box has no Cancel button: a Yes/No box ends with IDNO.
  int closeAnswer;
};

Buttons ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, IDCANCEL}, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, IDRETRY, IDIGNORE}, IDABORT};
    case MB_YESNOCANCEL:
      return {{IDYES, IDNO, IDCANCEL}, IDCANCEL};
    case MB_YESNO:
      return {{IDYES, IDNO}, IDNO};
    case MB_RETRYCANCEL:
      return {{IDRETRY, IDCANCEL}, IDCANCEL};
    default:
      return {{IDOK}, IDOK};
  }
}

const char16_t* ButtonText(int id) {
  switch (id) {
    case IDOK:
      return u"OK";
    case IDCANCEL:
      return u"Cancel";
    case IDABORT:
      return u"Abort";
    case IDRETRY:
      return u"Retry";
    case IDIGNORE:
      return u"Ignore";
    case IDYES:
      return u"Yes";
    default:
      return u"No";
  }
}

LPCWSTR IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return IDI_ERROR;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONWARNING:
      return IDI_WARNING;
    case MB_ICONINFORMATION:
      return IDI_INFORMATION;
    // Null also tells MessageBoxW to leave out the icon item and start the text at the left
    // margin.
    default:
      return nullptr;
  }
}

constexpr int kIconId = 20;

struct BoxContext {
  UINT type;
  Buttons buttons;
};

INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* context = reinterpret_cast<BoxContext*>(lParam);
    // Stored before any command arrives, because the WM_COMMAND branch dereferences it without a
    // null check.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    if (LPCWSTR icon = IconOf(context->type)) {
      SendDlgItemMessageW(dialog, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
    }
    return TRUE;
  }
  if (message == WM_COMMAND) {
    auto* context = reinterpret_cast<BoxContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
    const int id = LOWORD(wParam);
    for (int b : context->buttons.ids) {
      if (b == id) {
        EndDialog(dialog, id);
        return TRUE;
      }
    }
    // Reached only when IDCANCEL is not one of the buttons, for instance when the modal loop
    // cancels a Yes/No box that nobody answers.
    if (id == IDCANCEL) EndDialog(dialog, context->buttons.closeAnswer);
    return TRUE;
  }
  return FALSE;
}
}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  BoxContext context{type, ButtonsOf(type)};
  const short count = static_cast<short>(context.buttons.ids.size());
  const short width = static_cast<short>(std::max<int>(220, count * 56 + 14));
  std::vector<nf::DialogItemTemplate> items;
  // With an icon the text starts at 34: margin 7, icon 20, gap 7.
  const short textLeft = IconOf(type) ? 34 : 7;
  if (IconOf(type)) items.push_back({.id = kIconId, .className = WC_STATICW, .style = WS_VISIBLE | SS_ICON, .x = 7, .y = 7, .cx = 20, .cy = 20});
  items.push_back({.id = static_cast<WORD>(nf::kMessageBoxTextId), .className = WC_STATICW, .text = text,
                   .style = WS_VISIBLE | SS_LEFT, .x = textLeft, .y = 7, .cx = static_cast<short>(width - textLeft - 7), .cy = 24});
  const int defaultIndex = (type & MB_DEFBUTTON2) && count > 1 ? 1 : 0;
  for (short i = 0; i < count; ++i) {
    const int id = context.buttons.ids[static_cast<size_t>(i)];
    // Buttons are right-aligned, each 50 wide with a gap of 6. With width 220 and two buttons, x
    // is 107 and 163, so the last one ends at 213, 7 short of the edge.
    items.push_back({.id = static_cast<WORD>(id), .className = WC_BUTTONW, .text = ButtonText(id),
                     .style = WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                     .x = static_cast<short>(width - 7 - (count - i) * 56 + 6), .y = 38, .cx = 50, .cy = 14});
  }
  // The template borrows items.data(), so items must not grow or go away before the dialog is
  // created.
  nf::DialogTemplate t{.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
                       .cx = width, .cy = 59, .caption = caption ? caption : u"Error", .pointSize = 9,
                       .faceName = u"Segoe UI", .items = items.data(), .itemCount = items.size()};
  HWND box = nf::win::CreateDialogFromTemplate(nullptr, t, owner, BoxProc, reinterpret_cast<LPARAM>(&context), 0,
                                               u"MessageBox");
  if (!box) return 0;
  return static_cast<int>(nf::win::RunOwnedModal(box, owner));
}
