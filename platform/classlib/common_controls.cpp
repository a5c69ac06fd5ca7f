/*
 * Turns calls on image lists, list views and tree views into image-list functions and window
 * messages. The control classes keep no item data here: a method typically fills a zeroed
 * structure, sends it to the window and converts the reply. The shorter InsertItem overloads lead
 * into the one with the full field list, which hands a structure to the sending overload. Image
 * lists that come back from a control pass through BorrowImageList, which keeps one non-owning
 * wrapper per handle, whereas a list that a CImageList created or attached is destroyed with that
 * object.
 */
#include "platform/classlib/common_controls.h"

#include <cstring>
#include <map>
#include <memory>

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CImageList* BorrowImageList(HIMAGELIST list) {
  // The map is allocated once and never freed, so the wrappers handed out are not torn down at
  // process exit. Callers must not delete them.
  static auto& map = *new std::map<HIMAGELIST, std::unique_ptr<CImageList>>;
  if (!list) return nullptr;
  // Indexing adds an empty slot for a handle not met before; later calls with the same handle get
  // the same object back.
  auto& slot = map[list];
  if (!slot) {
    slot = std::make_unique<CImageList>();
    slot->m_hImageList = list;
    // Marks the wrapper as non-owning, so that destroying it would leave the list to its real
    // owner.
    slot->m_borrowed = true;
  }
  return slot.get();
}

CImageList::~CImageList() {
  if (!m_borrowed) DeleteImageList();
}

CImageList* CImageList::FromHandle(HIMAGELIST list) { return BorrowImageList(list); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  // Refusing while a list is held keeps the old handle from being overwritten and leaked.
  if (m_hImageList) return FALSE;
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach clears the member before the list is destroyed, so a second call, or the destructor
  // after an explicit delete, finds null and does not destroy the handle twice.
  return ImageList_Destroy(Detach());
}

// Takes ownership: the attached list is destroyed with this object unless Detach takes it back
// first. Fails for a null handle or when a list is already held.
BOOL CImageList::Attach(HIMAGELIST list) {
  if (m_hImageList || !list) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
  // The pointers are tested before the casts because the conversion works on the bitmap object
  // itself; an absent bitmap or mask goes on as a null handle.
  return ImageList_Add(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr, mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

int CImageList::Add(CBitmap* bitmap, COLORREF maskColour) {
  return ImageList_AddMasked(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr, maskColour);
}

int CImageList::Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }

// Width and subItem are sent only when they are not negative, since the control reads a field only
// if its mask bit is set. With both at -1 the mask stays LVCF_FMT | LVCF_TEXT; a width of 0 is a
// real width and is sent.
int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int subItem) {
  LVCOLUMN c{};
  c.mask = LVCF_FMT | LVCF_TEXT;
  c.fmt = format;
  c.pszText = const_cast<LPWSTR>(heading);
  if (width >= 0) {
    c.mask |= LVCF_WIDTH;
    c.cx = width;
  }
  if (subItem >= 0) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = subItem;
  }
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  return AfxWrapWindow<CHeaderCtrl>(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
}

// Returns the previously set list as a borrowed wrapper, or null if there was none; a null
// argument passes a null handle. The argument still holds its handle afterwards, so an owning
// object must outlive the control's use of the list.
CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
      SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

CImageList* CListCtrl::GetImageList(int kind) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind))));
}

// With only LVIF_TEXT in the mask, the zeros for state, image and data are ignored rather than
// stored as values.
int CListCtrl::InsertItem(int index, LPCWSTR text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }

int CListCtrl::InsertItem(int index, LPCWSTR text, int image) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

int CListCtrl::InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT stateMask, int image, LPARAM data) {
  LVITEM item{};
  item.mask = mask;
  item.iItem = index;
  item.pszText = const_cast<LPWSTR>(text);
  item.state = state;
  item.stateMask = stateMask;
  item.iImage = image;
  item.lParam = data;
  return InsertItem(&item);
}

// The row travels in wParam, so iItem stays unset, and this message needs no mask.
BOOL CListCtrl::SetItemText(int index, int subItem, LPCWSTR text) {
  LVITEM item{};
  item.iSubItem = subItem;
  item.pszText = const_cast<LPWSTR>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

// Reads through a fixed buffer of 1024 characters, terminator included, so text beyond 1023
// characters is cut. The message returns the number of characters copied: for "abc" it is 3, and
// the string shrinks from 1024 to 3.
std::u16string CListCtrl::GetItemText(int index, int subItem) const {
  std::u16string text(1024, u'\0');
  LVITEM item{};
  item.iSubItem = subItem;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  text.resize(static_cast<size_t>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))));
  return text;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  LVITEM item{};
  // LVIF_PARAM alone leaves the row's text, image and state as they are.
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = static_cast<LPARAM>(data);
  return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  // A failed read gives 0, which looks the same as a row whose stored data is 0.
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

// The mask picks the bits to change and state gives their new values: state 0 with mask
// LVIS_SELECTED deselects the row and leaves its other bits alone.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEM item{};
  item.state = state;
  item.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  // Starting at -1 includes row 0 in the search. With rows 2 and 5 selected, first is 2 and the
  // position 3; with no selection, -1 + 1 gives the null position.
  const int first = GetNextItem(-1, LVNI_SELECTED);
  return reinterpret_cast<POSITION>(static_cast<intptr_t>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& position) const {
  const int row = static_cast<int>(reinterpret_cast<intptr_t>(position)) - 1;
  // The following row is looked up before this one is returned. For rows 2 and 5, position 3
  // returns row 2 and becomes 6; position 6 returns row 5 and becomes null. Deleting a returned
  // row shifts the later rows, so the saved position no longer fits.
  const int next = GetNextItem(row, LVNI_SELECTED);
  position = reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
  return row;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
  if (!rect) return FALSE;
  // The message takes the wanted part of the row in the left field and then overwrites the
  // rectangle with the result.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = point;
  const int row = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // The flags are written on a miss too, where they tell which area the point fell in.
  if (flags) *flags = info.flags;
  return row;
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM data, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = mask;
  insert.item.pszText = const_cast<LPWSTR>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.state = state;
  insert.item.stateMask = stateMask;
  insert.item.lParam = data;
  return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEM t{};
  t.mask = TVIF_PARAM;
  t.hItem = item;
  t.lParam = static_cast<LPARAM>(data);
  return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&t)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEM t{};
  t.mask = TVIF_PARAM;
  t.hItem = item;
  return SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t)) ? static_cast<DWORD_PTR>(t.lParam) : 0;
}

std::u16string CTreeCtrl::GetItemText(HTREEITEM item) const {
  std::u16string text(1024, u'\0');
  TVITEM t{};
  t.mask = TVIF_TEXT;
  t.hItem = item;
  t.pszText = text.data();
  t.cchTextMax = static_cast<int>(text.size());
  if (!SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t))) return std::u16string();
  // TVM_GETITEMW reports only success, not a length, so the end is found by the terminator.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text) {
  TVITEM t{};
  t.mask = TVIF_TEXT;
  t.hItem = item;
  t.pszText = const_cast<LPWSTR>(text);
  return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&t)));
}

// Both outputs are left untouched when the item cannot be read, so use them only after TRUE.
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEM t{};
  t.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  t.hItem = item;
  if (!SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t))) return FALSE;
  image = t.iImage;
  selectedImage = t.iSelectedImage;
  return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
  TVHITTESTINFO info{};
  info.pt = point;
  HTREEITEM item = HitTest(&info);
  if (flags) *flags = info.flags;
  return item;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  // The rectangle also carries the item into the message, so it is required even before there is a
  // result.
  if (!rect) return FALSE;
  std::memcpy(rect, &item, sizeof item);  // the item goes in the rectangle, as the message defines
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
      SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

CImageList* CTreeCtrl::GetImageList(int kind) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(kind))));
}
