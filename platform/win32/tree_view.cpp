// The tree view: items with text, images, item data, selection and expansion; hit tests on its rows.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/win32/commctrl.h"
#include "platform/win32/controls_internal.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_tree.h"

namespace nf::win {
namespace {
// Keeps a hierarchy of items and answers the TVM_* messages on it. The items map in TreeState owns
// the records by handle, while parent and children are plain pointers, so inserting and erasing
// must change both the map and the sibling list. Row positions are not stored: Visible flattens
// the open branches on demand, and hit tests, item rectangles, next-visible queries and the
// snapshot share that order. Selection by message or by mouse goes through Select, which notifies
// the parent before and after the change.
struct Item {
  HTREEITEM handle = nullptr;
  Item* parent = nullptr;
  std::vector<Item*> children;
  std::u16string text;
  int image = 0;
  int selectedImage = 0;
  LPARAM data = 0;
  UINT state = 0;
};

class TreeState : public ControlState {
 public:
  std::map<HTREEITEM, std::unique_ptr<Item>> items;
  // Invisible parent of the top-level items. It is not in the map, so Get cannot return it, and
  // its address marks the end of every upward walk; the state must therefore not be moved once it
  // has items.
  Item root;
  HTREEITEM selection = nullptr;
  HIMAGELIST images = nullptr;
  // Handles are made-up numbers, 0x1000, 0x1004 and so on, not addresses. They are not reused
  // after a delete, so a stale handle finds nothing.
  uintptr_t next = 0x1000;

  // Only looks up the key and does not dereference it, so null, TVI_ROOT or a deleted handle gives
  // nullptr.
  Item* Get(HTREEITEM h) {
    auto it = items.find(h);
    return it == items.end() ? nullptr : it->second.get();
  }
  // Visible items in display order with their depth.
  void Visible(std::vector<std::pair<Item*, int>>& out, const Item& from, int depth) const {
    for (Item* c : from.children) {
      out.emplace_back(c, depth);
      // A collapsed item hides its whole subtree, even descendants that still carry the expanded
      // bit.
      if (c->state & TVIS_EXPANDED) Visible(out, *c, depth + 1);
    }
  }
  void Describe(std::string& out, const std::string& indent, const SnapshotOptions&) const override {
    std::vector<std::pair<Item*, int>> rows;
    Visible(rows, root, 0);
    for (auto& [item, depth] : rows) {
      out += indent + std::string(static_cast<size_t>(depth) * 2, ' ') + "item " + Quote(item->text);
      if (item->handle == selection) out += " selected";
      if (!item->children.empty()) out += (item->state & TVIS_EXPANDED) ? " expanded" : " collapsed";
      out += " image=" + std::to_string(item->image) + "/" + std::to_string(item->selectedImage) + "\n";
    }
  }
};

TreeState* State(HWND window) { return StateOf<TreeState>(window); }

// Removes the item and everything below it, children first. The child list is copied because each
// recursive call takes an entry out of the original. The map erase frees the item, so it must come
// last. A selection inside the subtree is cleared without notifying the parent. Must not be given
// the root, which has no parent.
void Erase(TreeState& s, Item* item) {
  for (Item* c : std::vector<Item*>(item->children)) Erase(s, c);
  auto& siblings = item->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
  if (s.selection == item->handle) s.selection = nullptr;
  s.items.erase(item->handle);
}

// Copies only the fields named in the mask; the others keep their value.
void Apply(Item& item, const TVITEMW& from) {
  if (from.mask & TVIF_TEXT) item.text = TextOf(from.pszText);
  if (from.mask & TVIF_IMAGE) item.image = from.iImage;
  if (from.mask & TVIF_SELECTEDIMAGE) item.selectedImage = from.iSelectedImage;
  if (from.mask & TVIF_PARAM) item.data = from.lParam;
  // Only bits in stateMask change: state 0x22 with mask 0x20 and new state 0 becomes 0x02.
  if (from.mask & TVIF_STATE) item.state = (item.state & ~from.stateMask) | (from.state & from.stateMask);
}

// One height for all rows, which lets Layout find a row by multiplication. A 16-pixel font cell
// gives 20; with 32-pixel images it becomes 34.
int RowHeight(const Window& w, const TreeState& s) {
  int height = nf::MetricsOfFont(w.font).cellHeight + 4;
  int cx = 0, cy = 0;
  if (s.images && ImageList_GetIconSize(s.images, &cx, &cy)) height = std::max(height, cy + 2);
  return height;
}

int Indent() { return ScaleForDpi(19); }

// Row layout: indent per level (one more with lines at the root), the image, then the label.
struct RowLayout {
  RECT row;
  int labelLeft;
  int labelRight;
};

// Works in client pixels with row 0 at the top and no scroll offset. At depth 1 with
// TVS_LINESATROOT, an indent of 19 and 16-pixel images, the label starts at 2 * 19 + 16 + 3 = 57;
// text 40 wide ends it at 101. Row 2 at height 20 spans 40 to 60.
RowLayout Layout(const Window& w, const TreeState& s, int position, int depth, const Item& item) {
  const int h = RowHeight(w, s);
  const int levels = depth + ((w.style & TVS_LINESATROOT) ? 1 : 0);
  int left = levels * Indent();
  int cx = 0, cy = 0;
  if (s.images && ImageList_GetIconSize(s.images, &cx, &cy)) left += cx + 3;
  const int label = nf::MeasureText(w.font, item.text).cx + 4;
  return RowLayout{RECT{0, position * h, ClientWidth(w), (position + 1) * h}, left, left + label};
}

HTREEITEM Select(HWND window, TreeState& s, HTREEITEM h, UINT action) {
  // Selecting the current item again sends no notifications.
  if (h == s.selection) return h;
  TVITEMW oldItem{}, newItem{};
  oldItem.hItem = s.selection;
  newItem.hItem = h;
  if (Item* o = s.Get(s.selection)) oldItem.lParam = o->data;
  if (Item* n = s.Get(h)) newItem.lParam = n->data;
  NMTREEVIEWW change{};
  change.action = action;
  change.itemOld = oldItem;
  change.itemNew = newItem;
  // A nonzero answer from the parent vetoes the change, and the old selection stays.
  if (NotifyParent(window, TVN_SELCHANGINGW, &change.hdr)) return s.selection;
  // The parent's handler may have destroyed the window or deleted items, so the state is fetched
  // again and s is not used from here on.
  TreeState* again = State(window);
  if (!again) return nullptr;
  if (Item* o = again->Get(again->selection)) o->state &= ~TVIS_SELECTED;
  // If the handler deleted the target, the selection becomes empty instead of keeping a dead
  // handle.
  again->selection = again->Get(h) ? h : nullptr;
  if (Item* n = again->Get(again->selection)) {
    n->state |= TVIS_SELECTED;
    // Opens each ancestor so that the selected item has a visible row.
    for (Item* p = n->parent; p && p != &again->root; p = p->parent) p->state |= TVIS_EXPANDED;
  }
  NMTREEVIEWW changed = change;
  NotifyParent(window, TVN_SELCHANGEDW, &changed.hdr);
  return h;
}
}  // namespace

LRESULT TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  auto* s = &EnsureState<TreeState>(*w);
  auto item = [&](LPARAM l) { return s->Get(reinterpret_cast<HTREEITEM>(l)); };
  switch (message) {
    case TVM_INSERTITEMW: {
      auto* in = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
      if (!in) return 0;
      // Null and TVI_ROOT both mean top level, while an unknown parent handle makes the insert
      // fail with 0.
      Item* parent = (in->hParent == TVI_ROOT || !in->hParent) ? &s->root : s->Get(in->hParent);
      if (!parent) return 0;
      auto record = std::make_unique<Item>();
      Item* made = record.get();
      made->handle = reinterpret_cast<HTREEITEM>(s->next);
      s->next += 4;
      made->parent = parent;
      Apply(*made, in->item);
      // Inserting does not change the tree's selection, so a selected bit from the caller would
      // disagree with it.
      made->state &= ~TVIS_SELECTED;
      auto& siblings = parent->children;
      auto at = siblings.end();
      if (in->hInsertAfter == TVI_FIRST) {
        at = siblings.begin();
      } else if (in->hInsertAfter == TVI_SORT) {
        // Goes before the first sibling with greater text, so equal texts keep insertion order.
        // The comparison is by UTF-16 unit, which puts "Zebra" before "apple", and it relies on
        // the siblings being sorted already.
        at = std::find_if(siblings.begin(), siblings.end(), [&](Item* c) { return c->text > made->text; });
      } else if (in->hInsertAfter != TVI_LAST) {
        // If the named item is not among these siblings, the new one is appended at the end.
        auto after = std::find(siblings.begin(), siblings.end(), s->Get(in->hInsertAfter));
        if (after != siblings.end()) at = after + 1;
      }
      siblings.insert(at, made);
      // Moving the owner into the map leaves the record at its address, so made and the sibling
      // entry stay valid.
      s->items[made->handle] = std::move(record);
      w->invalid = true;
      return reinterpret_cast<LRESULT>(made->handle);
    }
    case TVM_DELETEITEM: {
      if (reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT || !lParam) {
        // Erase edits the root's child list, so the loop runs over a copy.
        for (Item* c : std::vector<Item*>(s->root.children)) Erase(*s, c);
      } else if (Item* i = item(lParam)) {
        Erase(*s, i);
      } else {
        return FALSE;
      }
      w->invalid = true;
      return TRUE;
    }
    case TVM_EXPAND: {
      Item* i = item(lParam);
      if (!i) return FALSE;
      // Only the low two bits pick the action; any code other than expand or toggle collapses. No
      // notification is sent to the parent.
      const UINT code = static_cast<UINT>(wParam) & 3;
      const bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !(i->state & TVIS_EXPANDED));
      i->state = expand ? (i->state | TVIS_EXPANDED) : (i->state & ~TVIS_EXPANDED);
      w->invalid = true;
      return TRUE;
    }
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(s->items.size());
    case TVM_GETNEXTITEM: {
      Item* i = item(lParam);
      auto sibling = [&](Item* x, int step) -> Item* {
        if (!x) return nullptr;
        // Top-level items work too, because their parent pointer is the root and not null.
        auto& list = x->parent->children;
        auto it = std::find(list.begin(), list.end(), x);
        const auto pos = it - list.begin() + step;
        return (pos >= 0 && pos < static_cast<long>(list.size())) ? list[static_cast<size_t>(pos)] : nullptr;
      };
      Item* result = nullptr;
      switch (static_cast<UINT>(wParam)) {
        case TVGN_ROOT:
        case TVGN_FIRSTVISIBLE:
          result = s->root.children.empty() ? nullptr : s->root.children.front();
          break;
        case TVGN_NEXT:
          result = sibling(i, 1);
          break;
        case TVGN_PREVIOUS:
          result = sibling(i, -1);
          break;
        case TVGN_PARENT:
          // The root is internal, so a top-level item reports no parent.
          result = (i && i->parent != &s->root) ? i->parent : nullptr;
          break;
        case TVGN_CHILD: {
          // A null handle asks for the first top-level item, while an unknown one gives null.
          Item* from = lParam ? i : &s->root;
          result = (from && !from->children.empty()) ? from->children.front() : nullptr;
          break;
        }
        case TVGN_CARET:
          result = s->Get(s->selection);
          break;
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
          std::vector<std::pair<Item*, int>> rows;
          s->Visible(rows, s->root, 0);
          for (size_t k = 0; k < rows.size(); ++k) {
            // An unknown item, or one inside a collapsed branch, matches no row, so the result
            // stays null.
            if (rows[k].first != i) continue;
            const long pos = static_cast<long>(k) + (wParam == TVGN_NEXTVISIBLE ? 1 : -1);
            if (pos >= 0 && pos < static_cast<long>(rows.size())) result = rows[static_cast<size_t>(pos)].first;
          }
          break;
        }
        default:
          break;
      }
      return reinterpret_cast<LRESULT>(result ? result->handle : nullptr);
    }
    case TVM_SELECTITEM:
      if (static_cast<UINT>(wParam) != TVGN_CARET) return FALSE;
      // Null is allowed and clears the selection; an unknown handle is refused before the parent
      // hears of it.
      if (lParam && !item(lParam)) return FALSE;
      Select(window, *s, reinterpret_cast<HTREEITEM>(lParam), TVC_UNKNOWN);
      return TRUE;
    case TVM_GETITEMW: {
      auto* out = reinterpret_cast<TVITEMW*>(lParam);
      Item* i = out ? s->Get(out->hItem) : nullptr;
      if (!i) return FALSE;
      // The caller supplies the text buffer and its capacity in cchTextMax; fields not in the mask
      // are left untouched.
      if (out->mask & TVIF_TEXT) CopyText(i->text, out->pszText, out->cchTextMax);
      if (out->mask & TVIF_IMAGE) out->iImage = i->image;
      if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = i->selectedImage;
      if (out->mask & TVIF_PARAM) out->lParam = i->data;
      if (out->mask & TVIF_STATE) out->state = i->state & out->stateMask;
      if (out->mask & TVIF_CHILDREN) out->cChildren = i->children.empty() ? 0 : 1;
      return TRUE;
    }
    case TVM_SETITEMW: {
      auto* in = reinterpret_cast<const TVITEMW*>(lParam);
      Item* i = in ? s->Get(in->hItem) : nullptr;
      if (!i) return FALSE;
      Apply(*i, *in);
      w->invalid = true;
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      Item* i = s->Get(reinterpret_cast<HTREEITEM>(wParam));
      return i ? static_cast<LRESULT>(i->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_SETIMAGELIST: {
      if (static_cast<int>(wParam) != TVSIL_NORMAL) return 0;
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lParam);
      // The replaced list is returned, not destroyed, so the caller decides its fate.
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
      return static_cast<int>(wParam) == TVSIL_NORMAL ? reinterpret_cast<LRESULT>(s->images) : 0;
    case TVM_ENSUREVISIBLE: {
      Item* i = item(lParam);
      if (!i) return FALSE;
      for (Item* p = i->parent; p && p != &s->root; p = p->parent) p->state |= TVIS_EXPANDED;
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      // Set first so that a point outside all rows reports no item and TVHT_NOWHERE.
      info->hItem = nullptr;
      info->flags = TVHT_NOWHERE;
      std::vector<std::pair<Item*, int>> rows;
      s->Visible(rows, s->root, 0);
      for (size_t k = 0; k < rows.size(); ++k) {
        RowLayout layout = Layout(*w, *s, static_cast<int>(k), rows[k].second, *rows[k].first);
        if (!PtInRect(&layout.row, info->pt)) continue;
        info->hItem = rows[k].first->handle;
        // With a label from 57 to 101, x = 30 is indent, 57 is label and 101 is already right of
        // it.
        info->flags = info->pt.x < layout.labelLeft    ? TVHT_ONITEMINDENT
                      : info->pt.x < layout.labelRight ? TVHT_ONITEMLABEL
                                                       : TVHT_ONITEMRIGHT;
        break;
      }
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      HTREEITEM h = nullptr;
      std::memcpy(&h, r, sizeof h);  // the item comes in the rectangle, as the message defines
      std::vector<std::pair<Item*, int>> rows;
      s->Visible(rows, s->root, 0);
      for (size_t k = 0; k < rows.size(); ++k) {
        // An item inside a collapsed branch has no row, so the message returns FALSE and leaves
        // the rectangle as it came.
        if (rows[k].first->handle != h) continue;
        RowLayout layout = Layout(*w, *s, static_cast<int>(k), rows[k].second, *rows[k].first);
        *r = wParam ? RECT{layout.labelLeft, layout.row.top, layout.labelRight, layout.row.bottom} : layout.row;
        return TRUE;
      }
      return FALSE;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Matches the exact text. Visible rows are searched first, so among duplicates the topmost one
// shown wins; otherwise the map's handle order gives the one inserted earliest.
HTREEITEM TreeItemByText(HWND tree, std::u16string_view text) {
  TreeState* s = State(tree);
  if (!s) return nullptr;
  std::vector<std::pair<Item*, int>> rows;
  s->Visible(rows, s->root, 0);
  for (auto& [i, depth] : rows) {
    if (i->text == text) return i->handle;
  }
  // A collapsed item can still be named; its ancestors open when it is used.
  for (auto& [h, i] : s->items) {
    if (i->text == text) return h;
  }
  return nullptr;
}

// Passes the handle in the rectangle's first bytes, as TVM_GETITEMRECT expects, and writes to row
// only on success. The TRUE argument asks for the label's rectangle, so left and right bound the
// label and not the full row width.
bool TreeItemRow(HWND tree, HTREEITEM item, RECT* row) {
  RECT r{};
  std::memcpy(&r, &item, sizeof item);
  if (!SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return false;
  *row = r;
  return true;
}

// Selection by the user's click, with TVC_BYMOUSE.
void TreeSelectByMouse(HWND tree, HTREEITEM item) {
  // The parent can still veto this change. The handle is not checked beforehand; Select turns an
  // unknown one into an empty selection.
  if (TreeState* s = State(tree)) Select(tree, *s, item, TVC_BYMOUSE);
}
}  // namespace nf::win
