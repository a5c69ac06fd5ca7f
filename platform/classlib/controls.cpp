/*
 * Registers the run-time class data of the standard controls and reads combo and list box items
 * into strings through one shared helper.
 */
#include "platform/classlib/controls.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {
// An item's text through the control's length and copy messages.
void ReadItemText(const CWnd& control, UINT lengthMessage, UINT textMessage, int index, std::u16string& text) {
  const auto length = control.SendMessage(lengthMessage, static_cast<WPARAM>(index));
  text.clear();
  // Both controls answer a bad index with a negative value; the text is then left empty.
  if (length < 0) return;
  // The copy message also writes a terminator: a 3-character item needs 4 characters, trimmed to 3
  // afterwards.
  text.assign(static_cast<size_t>(length) + 1, u'\0');
  control.SendMessage(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
}
}  // namespace

void CComboBox::GetLBText(int index, std::u16string& text) const { ReadItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, text); }

void CListBox::GetText(int index, std::u16string& text) const { ReadItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index, text); }
