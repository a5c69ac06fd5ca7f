// The standard control classes: thin objects over the controls' messages.
#pragma once

#include <string>

#include "platform/classlib/wnd.h"
#include "platform/win32/controls.h"

// A static control used to show an icon. SetIcon returns the icon shown before, or null, so the
// caller can release it if it owns it.
class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  // The type shares the style word with other button and window bits; the mask leaves just the
  // type, so it can be compared with a single BS_ value.
  UINT GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  // Selects characters start..end (-1: to the end) and, unless told not to, scrolls the caret into view.
  void SetSel(int start, int end, BOOL noScroll = FALSE) {
    // Start 0 with end -1 selects all the text; a start of -1 removes the selection.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    // Setting the selection does not scroll by itself, so the caret could otherwise stay out of
    // view.
    if (!noScroll) SendMessage(EM_SCROLLCARET);
  }
  // Positions come back through the two DWORDs because the message's return value packs them into
  // 16 bits each, too few for long texts. Equal values mean a bare caret with no selection.
  void GetSel(int& start, int& end) const {
    DWORD a = 0, b = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    start = static_cast<int>(a);
    end = static_cast<int>(b);
  }
  // Replaces the selected text, or inserts at the caret when the selection is empty. By default
  // the change cannot be undone by the user.
  void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
  void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
  // The default 0 asks for the control's own maximum, not for an empty field.
  void LimitText(int limit = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(limit)); }
};

// A combo box over its messages. Item calls report failure with negative values, so check a result
// before using it as an index.
class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  // In a sorted box the item lands at its sorted place, so use the returned index, for example for
  // SetItemData; InsertString places the item without sorting.
  int AddString(LPCWSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int InsertString(int index, LPCWSTR text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  // An index of -1 clears the selection, and the message then returns -1 although nothing failed.
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  // The buffer must hold GetLBTextLen + 1 characters, as no size is passed; the string overload
  // sizes its own.
  int GetLBText(int index, LPWSTR buffer) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  }
  void GetLBText(int index, std::u16string& text) const;
  int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
  DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  // The search starts after the start index and wraps round; -1 searches from the top. The whole
  // text must match, ignoring case, while SelectString accepts an item that begins with the text
  // and selects it.
  int FindStringExact(int start, LPCWSTR text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  int SelectString(int start, LPCWSTR text) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  int SetDroppedWidth(UINT width) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width)); }
  int GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
};

// A list box with the same conventions as CComboBox: zero-based indexes and negative values for
// failure.
class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  int AddString(LPCWSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
  int GetItemHeight(int index) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
  // The height travels in the low word, so only its lower 16 bits arrive.
  int SetItemHeight(int index, UINT height) {
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(static_cast<WORD>(height), 0)));
  }
  int GetItemRect(int index, LPRECT rect) const {
    return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  // The buffer must have room for GetTextLen + 1 characters.
  int GetText(int index, LPWSTR buffer) const {
    return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  }
  void GetText(int index, std::u16string& text) const;
  int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
  DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  // The item nearest the client point; outside is TRUE when the point is below the last item.
  UINT ItemFromPoint(CPoint point, BOOL& outside) const {
    // The point goes packed as two words: (10, 20) becomes 0x0014000A. The reply is packed too:
    // 0x00010004 means item 4 with the point outside.
    const LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    outside = HIWORD(static_cast<DWORD_PTR>(r));
    return LOWORD(static_cast<DWORD_PTR>(r));
  }
};
