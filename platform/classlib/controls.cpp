#include "platform/classlib/controls.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

void CComboBox::GetLBText(int index, std::u16string& text) const {
  const int length = GetLBTextLen(index);
  if (length < 0) {
    text.clear();
    return;
  }
  text.assign(static_cast<size_t>(length) + 1, u'\0');
  GetLBText(index, text.data());
  text.resize(static_cast<size_t>(length));
}

void CListBox::GetText(int index, std::u16string& text) const {
  const int length = GetTextLen(index);
  if (length < 0) {
    text.clear();
    return;
  }
  text.assign(static_cast<size_t>(length) + 1, u'\0');
  GetText(index, text.data());
  text.resize(static_cast<size_t>(length));
}
