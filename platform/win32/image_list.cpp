// Image lists: sized slots holding copies of bitmaps and icons, named for snapshots.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/commctrl.h"
#include "platform/win32/gdi.h"
#include "platform/win32/icon.h"

namespace {
// An image list is a cell size plus an ordered vector of labels, one per image; no pixels are
// stored. A set of live lists backs the handles: creating adds to it, destroying removes from it,
// and the other calls that take a list look it up there before touching it. A bitmap is recorded
// as a fixed label for each cell it covers, an icon as a copy of its own label, so the source
// object is not needed after the call.
struct ImageList {
  int cx;
  int cy;
  UINT flags;
  int grow;
  std::vector<std::u16string> images;
};

std::set<ImageList*>& Live() {
  static auto& live = *new std::set<ImageList*>;
  return live;
}

ImageList* Of(HIMAGELIST list) {
  auto* l = reinterpret_cast<ImageList*>(list);
  return Live().count(l) ? l : nullptr;
}

int AddBitmap(HIMAGELIST list, HBITMAP image) {
  ImageList* l = Of(list);
  SIZE size{0, 0};
  if (!l || !nf::GetBitmapSize(image, &size)) return -1;
  const int first = static_cast<int>(l->images.size());
  // A strip adds one image per full cell width, and at least one: in a list 16 wide, a bitmap of
  // 64 adds 4, one of 40 adds 2 and one of 10 adds 1. Callers get the index of the first.
  const int count = l->cx > 0 ? std::max(1, static_cast<int>(size.cx) / l->cx) : 1;
  for (int i = 0; i < count; ++i) l->images.push_back(u"bitmap");
  return first;
}
}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* l = new ImageList{cx, cy, flags, grow, {}};
  // The initial size only reserves room; the image count still starts at 0. A negative value is
  // raised to 0 first, as the cast would turn it into a huge size.
  l->images.reserve(static_cast<size_t>(std::max(0, initial)));
  Live().insert(l);
  return reinterpret_cast<HIMAGELIST>(l);
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  ImageList* l = Of(list);
  if (!l) return FALSE;
  Live().erase(l);
  delete l;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  ImageList* l = Of(list);
  return l ? static_cast<int>(l->images.size()) : 0;
}

// The mask is ignored, and the image bitmap is neither kept nor deleted, so it stays the caller's.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP) { return AddBitmap(list, image); }

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF) { return AddBitmap(list, image); }

// A negative index appends and an existing one is overwritten in place. An index equal to the
// count fails: 3 in a list of 3 gives -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  ImageList* l = Of(list);
  nf::IconInfo info{};
  if (!l || !nf::GetIconInfo(icon, &info)) return -1;
  if (index < 0) {
    l->images.push_back(info.label);
    return static_cast<int>(l->images.size()) - 1;
  }
  if (index >= static_cast<int>(l->images.size())) return -1;
  l->images[static_cast<size_t>(index)] = info.label;
  return index;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  ImageList* l = Of(list);
  if (!l) return FALSE;
  if (cx) *cx = l->cx;
  if (cy) *cy = l->cy;
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  ImageList* l = Of(list);
  if (!l) return FALSE;
  // A negative index empties the list and succeeds even when it holds no images.
  if (index < 0) {
    l->images.clear();
    return TRUE;
  }
  if (index >= static_cast<int>(l->images.size())) return FALSE;
  // Later images move down by one, so indices stored elsewhere above this one must be lowered.
  l->images.erase(l->images.begin() + index);
  return TRUE;
}

void InitCommonControls() {}

namespace nf {
int LiveImageListCount() { return static_cast<int>(Live().size()); }

// An empty result stands for an unknown list as well as an index out of range.
std::u16string ImageListImageLabel(HIMAGELIST list, int index) {
  ImageList* l = Of(list);
  if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return u"";
  return l->images[static_cast<size_t>(index)];
}
}  // namespace nf
