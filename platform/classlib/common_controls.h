// The common control classes: image lists, report lists with their header, tree views.
#pragma once

#include <string>

#include "platform/classlib/gdi_objects.h"
#include "platform/classlib/wnd.h"
#include "platform/win32/commctrl.h"

// Holds one image-list handle and, unless the object is a borrowed wrapper, destroys the list in
// its destructor. Copying is disabled because two owners of one handle would destroy it twice.
class CImageList {
 public:
  CImageList() = default;
  ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // Null while no list is held. Assigning it directly bypasses the checks in Create and Attach,
  // and a list already held would be lost.
  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  // Gives a shared, non-owning wrapper for a handle, or null for a null handle. The object belongs
  // to the library's map.
  static CImageList* FromHandle(HIMAGELIST list);

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  BOOL Attach(HIMAGELIST list);
  // Leaves the object empty and passes the duty to destroy the list to the caller.
  HIMAGELIST Detach();
  int Add(CBitmap* bitmap, CBitmap* mask);
  int Add(CBitmap* bitmap, COLORREF maskColour);
  int Add(HICON icon);
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }

 private:
  // Set only by BorrowImageList. It is consulted by the destructor alone: an explicit
  // DeleteImageList on a borrowed wrapper still destroys the list.
  bool m_borrowed = false;
  friend CImageList* BorrowImageList(HIMAGELIST);
};

// The column header inside a report list, normally reached through CListCtrl::GetHeaderCtrl. The
// caller sets the mask in HDITEM to say which fields are read or written.
class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)

 public:
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  BOOL GetItem(int index, HDITEM* item) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int index, HDITEM* item) {
    return static_cast<BOOL>(SendMessage(HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL GetItemRect(int index, LPRECT rect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
};

// A list view whose rows and columns live in the control. Rows are addressed by zero-based index,
// so inserting, deleting or sorting changes which row an index means; data kept with SetItemData
// moves along with its row.
class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  // The -1 defaults mean "not given" and keep the width and sub-item out of the message.
  int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int column) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column))); }
  int GetColumnWidth(int column) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }
  BOOL SetColumnWidth(int column, int width) {
    // The width travels in the low word: 120 goes as 0x0078, and a negative value such as -1 as
    // 0xFFFF.
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(static_cast<WORD>(width), 0)));
  }
  CHeaderCtrl* GetHeaderCtrl() const;
  // A zero wParam means no mask, so the given style replaces the whole extended set. To add one
  // bit, combine it with GetExtendedStyle first.
  DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style)); }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  CImageList* SetImageList(CImageList* list, int kind);
  CImageList* GetImageList(int kind) const;

  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // The other InsertItem overloads end here. The result is the index the row really got, which in
  // a sorted list can differ from the one asked for, or -1 on failure.
  int InsertItem(const LVITEM* item) { return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item))); }
  int InsertItem(int index, LPCWSTR text);
  int InsertItem(int index, LPCWSTR text, int image);
  int InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT stateMask, int image, LPARAM data);
  // The caller fills in mask and iItem first, and for text also a buffer and its size.
  BOOL GetItem(LVITEM* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL SetItem(const LVITEM* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  BOOL SetItemText(int index, int subItem, LPCWSTR text);
  std::u16string GetItemText(int index, int subItem) const;
  BOOL SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  BOOL SetItemState(int index, UINT state, UINT mask);
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  // The search begins after the given index, so -1 starts it at the first row; the result is -1
  // when no further row matches the flags.
  int GetNextItem(int index, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(index), static_cast<LPARAM>(flags)));
  }
  // The selected rows from top to bottom: the position is the row + 1, null after the last.
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& position) const;
  // The comparison function receives the two rows' item data, not their indexes, and the data
  // value given here as its third argument. Rows therefore need useful item data before sorting.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
  }
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
  int HitTest(CPoint point, UINT* flags = nullptr) const;
  BOOL EnsureVisible(int index, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
  }
};

// A tree view whose items are addressed by handle. A handle stays valid until its item is deleted,
// and deleting an item removes its descendants too, so handles kept elsewhere must be dropped with
// them.
class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

 public:
  // The other InsertItem overloads end here; a null result means that the item was not inserted.
  HTREEITEM InsertItem(LPTVINSERTSTRUCT insert) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
  }
  HTREEITEM InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM data,
                       HTREEITEM parent, HTREEITEM after);
  HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
  // TVI_ROOT stands for the invisible parent of the top-level items, so deleting it empties the
  // tree.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  std::u16string GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCWSTR text);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  // Here the item goes in wParam and the mask in lParam, unlike the messages that carry the item
  // in lParam.
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
  }
  // The navigation getters below are this one message with different codes. Null means that there
  // is no such item, which ends a walk over children or siblings.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  // Looks for an actual first child, so an item that merely shows an expand button without having
  // children gives FALSE.
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  // The code decides the effect: TVGN_CARET moves the selection, while other codes can change the
  // drop highlight or the scroll position.
  BOOL Select(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
  BOOL Expand(HTREEITEM item, UINT code) { return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item))); }
  BOOL EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item))); }
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
  // The caller sets info's point; the control fills in the flags and the item, and the result is
  // null when no item was hit.
  HTREEITEM HitTest(TVHITTESTINFO* info) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
  }
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  CImageList* SetImageList(CImageList* list, int kind);
  CImageList* GetImageList(int kind) const;
};
