#include "host/ui_driver.h"

#include <cstdio>

#include "platform/base/utf.h"
#include "platform/win32/message_box.h"

namespace nf::host {

int ClosedMessageBoxAnswer(uint32_t style) {
  switch (style & MB_TYPEMASK) {
    case MB_OK:
      return IDOK;
    case MB_YESNO:
      return IDNO;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    default:
      return IDCANCEL;
  }
}

int UiDriver::MessageBox(const std::u16string& text, uint32_t style, const std::u16string& caption, HWND parent) {
  MessageBoxRecord record{text, caption, style, parent, 0, false};
  if (!messageBoxAnswers_.empty()) {
    record.answer = messageBoxAnswers_.front();
    record.scripted = true;
    messageBoxAnswers_.pop_front();
  } else {
    record.answer = ClosedMessageBoxAnswer(style);
  }
  if (echo) {
    std::fprintf(stderr, "[message box] %s: %s -> %d%s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str(),
                 record.answer, record.scripted ? "" : " (closed)");
  }
  messageBoxes_.push_back(record);
  return record.answer;
}

}  // namespace nf::host
