/*
 * Backs the host's button and list-box wrappers, with the real list-box window holding the texts
 * and each item's data pointing at a record kept by the wrapper. Reads go through window messages,
 * so counts and texts are those of the window itself. Deleting an item leaves its record behind
 * until EndUpdate sweeps the unused ones.
 */
#include "host/list_box_wrapper.h"

#include <algorithm>
#include <set>

#include "platform/base/utf.h"
#include "platform/win32/controls.h"
#include "platform/win32/window.h"
#include "sdk/services/control_wrap.h"

namespace nf::host {

namespace {
std::string Size(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }
std::string Optional(const char* name, const std::optional<int32_t>& v) {
  return v ? std::string(" ") + name + " " + std::to_string(*v) : std::string();
}
}  // namespace

std::string ButtonWrapper::DescribeState() const {
  std::string out;
  if (!image.empty()) out += " image \"" + image + "\" at " + Size(imageWidth, imageHeight);
  return out + Optional("attr1", attr1) + Optional("attr2", attr2) + Optional("attr4", attr4);
}

std::string ListBoxWrapper::DescribeState() const {
  std::string out = Optional("attr10", attr10);
  if (owner) out += " owner set";
  for (const std::string& image : images) out += " image \"" + image + "\"";
  std::string pinned;
  // Pinned items are named by their current list index, for example "pinned 0,2".
  for (int32_t i = 0; i < Count(); ++i) {
    const ItemRecord* r = Item(i);
    if (r && r->pinned) pinned += (pinned.empty() ? "" : ",") + std::to_string(i);
  }
  if (!pinned.empty()) out += " pinned " + pinned;
  if (updateDepth) out += " updating";
  return out;
}

// The size is part of the entry, so one name at 16x16 and at 24x24 gets two indexes, while an
// exact repeat returns the first index.
int32_t ListBoxWrapper::AddImage(const std::u16string& name, int32_t width, int32_t height) {
  const std::string entry = Utf16ToUtf8(name) + " " + Size(width, height);
  auto it = std::find(images.begin(), images.end(), entry);
  if (it != images.end()) return static_cast<int32_t>(it - images.begin());
  images.push_back(entry);
  return static_cast<int32_t>(images.size() - 1);
}

int32_t ListBoxWrapper::AddItem(const std::u16string& text, int32_t image) {
  // The index the window reports is used from here on, since a sorting list box may insert the
  // text anywhere. The record is made only after the insert has succeeded.
  const LRESULT index = SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index < 0) return -1;
  records_.push_back(ItemRecord{nullptr, image, false});
  SendMessageW(window, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&records_.back()));
  SendMessageW(window, LB_SETITEMHEIGHT, static_cast<WPARAM>(index), kItemHeight);
  return static_cast<int32_t>(index);
}

ListBoxWrapper::ItemRecord* ListBoxWrapper::Item(int32_t index) const {
  const LRESULT data = SendMessageW(window, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  if (data == LB_ERR || data == 0) return nullptr;
  auto* record = reinterpret_cast<ItemRecord*>(data);
  // The item data is matched against the wrapper's own records before it is returned, so a foreign
  // or outdated value gives null and is not dereferenced.
  for (const ItemRecord& r : records_) {
    if (&r == record) return record;
  }
  return nullptr;
}

int32_t ListBoxWrapper::Count() const { return static_cast<int32_t>(SendMessageW(window, LB_GETCOUNT, 0, 0)); }

std::u16string ListBoxWrapper::Text(int32_t index) const {
  const LRESULT length = SendMessageW(window, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  // LB_GETTEXT writes a closing zero that LB_GETTEXTLEN does not count, hence the extra character,
  // cut off again below.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(window, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

void ListBoxWrapper::DeleteItem(int32_t index) { SendMessageW(window, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }

// The sweep runs on every call, nested or not, and an unmatched call leaves the depth at 0.
void ListBoxWrapper::EndUpdate() {
  if (updateDepth > 0) --updateDepth;
  ++updates;
  std::set<const ItemRecord*> used;
  for (int32_t i = 0; i < Count(); ++i) used.insert(Item(i));
  // Kept in place while any is in use: the items point at them.
  while (!records_.empty() && !used.count(&records_.front())) records_.pop_front();
}

void InstallButtonAndListBoxWrappers(ControlWrappers& wrappers) {
  wrappers.SetMaker(kHostControlButton, [] { return std::make_unique<ButtonWrapper>(); });
  wrappers.SetMaker(kHostControlListBox, [] { return std::make_unique<ListBoxWrapper>(); });
}

}  // namespace nf::host
