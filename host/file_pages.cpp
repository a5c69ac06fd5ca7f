/*
 * Turns frame and section records into opaque handles and back, and runs the selection on each
 * frame's page. Selecting a place hides the old one, asks the plug-in's create callback for a
 * window and fits it into the page's own window; hiding passes that window to the matching destroy
 * callback. The section index, key and page window in the page record are the state these steps
 * share, and both callbacks are skipped once the host's unload callback has run. The user actions
 * find the list on the shown page, look an item up by title and call the handlers set on that
 * list.
 */
#include "host/file_pages.h"

#include <algorithm>
#include <cstring>

#include "host/list_box_wrapper.h"
#include "host/reference_host.h"
#include "platform/win32/controls.h"
#include "platform/win32/user_input.h"
#include "platform/base/utf.h"
#include "platform/win32/snapshot.h"
#include "platform/win32/window.h"

namespace nf::host {

namespace {
LRESULT FilePageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
constexpr const char16_t* kFilePageClass = u"NfHostFilePage";
}  // namespace

// A page handle is the address of the record inside a frame. It is compared with the live records
// and never dereferenced, so a null or stale handle yields null. A miss is not counted here;
// FindSection does the counting.
HostFilePageRec* FilePages::Page(HostFilePage page) {
  HostDocuments& documents = host_.documents();
  for (size_t i = 0; i < documents.FrameCount(); ++i) {
    HostFrameRec* frame = documents.Frame(documents.FrameAt(i));
    if (frame && reinterpret_cast<HostFilePage>(&frame->filePage) == page) return &frame->filePage;
  }
  return nullptr;
}

// Searches by address as Page does, but a miss is counted as a misuse here.
HostFilePageSectionRec* FilePages::Section(HostFilePageSection section) {
  HostDocuments& documents = host_.documents();
  for (size_t i = 0; i < documents.FrameCount(); ++i) {
    HostFrameRec* frame = documents.Frame(documents.FrameAt(i));
    for (HostFilePageSectionRec& s : frame->filePage.sections) {
      if (reinterpret_cast<HostFilePageSection>(&s) == section) return &s;
    }
  }
  ++misuses_;
  return nullptr;
}

// A dead page or a null name counts as a misuse. A well-formed name that matches no section only
// returns null, so a caller can probe for a section without raising the count.
HostFilePageSection FilePages::FindSection(HostFilePage page, const char* name) {
  HostFilePageRec* rec = Page(page);
  if (!rec || !name) {
    ++misuses_;
    return nullptr;
  }
  const int index = SectionIndex(name);
  return index < 0 ? nullptr : reinterpret_cast<HostFilePageSection>(&rec->sections[static_cast<size_t>(index)]);
}

// The index also serves for a page's sections array, because the HostFilePageRec constructor names
// the sections in the order of kSectionNames.
int FilePages::SectionIndex(const std::string& name) {
  for (size_t i = 0; i < std::size(HostFilePageRec::kSectionNames); ++i) {
    if (name == HostFilePageRec::kSectionNames[i]) return static_cast<int>(i);
  }
  return -1;
}

void FilePages::Add(HostFilePageSectionRec& section, HostPlaceRec place) {
  if (Find(section, place.key)) {
    ++misuses_;
    return;
  }
  section.places.push_back(std::move(place));
}

const HostPlaceRec* FilePages::Find(const HostFilePageSectionRec& section, const std::string& key) {
  for (const HostPlaceRec& p : section.places) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

// The section must be an element of its page's array, since its index comes from the distance
// between the addresses.
void FilePages::Remove(HostFilePageSectionRec& section, const std::string& key) {
  HostFilePageRec& page = *section.page;
  const int index = static_cast<int>(&section - page.sections.data());
  // Hiding has to precede the erase: Hide looks the place up by key to get its destroy callback,
  // and with the place gone the plug-in would not be asked to take its page back.
  if (page.shownSection == index && page.shownKey == key) Hide(page);
  std::erase_if(section.places, [&](const HostPlaceRec& p) { return p.key == key; });
}

// The checks come before Hide, so a bad index or unknown key leaves the current selection as it
// was. Selecting the place already shown gives its page back and asks for a new one.
bool FilePages::Select(HostFilePageRec& page, int section, const std::string& key) {
  if (section < 0 || section >= static_cast<int>(page.sections.size())) return false;
  const HostPlaceRec* place = Find(page.sections[static_cast<size_t>(section)], key);
  if (!place) return false;
  Hide(page);
  page.shownSection = section;
  page.shownKey = key;
  // Copied: the plug-in may change the section's places while it makes the page.
  const HostPlaceRec chosen = *place;
  // Without a creator, or after the unload callback, the place still becomes the selected one,
  // with a null page.
  if (chosen.create && !host_.UnloadCallbackDone()) {
    HWND parent = WindowOf(page);
    page.shownPage = chosen.create(parent, chosen.context);
    if (page.shownPage) {
      ++pagesCreated_;
      // Embedded: the page fills the File page's window and is shown.
      RECT area{};
      GetClientRect(parent, &area);
      SetWindowPos(page.shownPage, nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_SHOWWINDOW);
    }
  }
  return true;
}

// Does nothing when no place is selected, so it can be called repeatedly.
void FilePages::Hide(HostFilePageRec& page) {
  if (page.shownSection < 0) return;
  const HostPlaceRec* place = Find(page.sections[static_cast<size_t>(page.shownSection)], page.shownKey);
  // Taken now: the plug-in may change the section's places while it gives the page back.
  const HostPlacePageDestroyer destroy = place ? place->destroy : nullptr;
  HWND shown = page.shownPage;
  // The selection is cleared before the callback runs, so a nested Hide of this page from inside
  // the plug-in returns at once and the window is not given back twice.
  page.shownSection = -1;
  page.shownKey.clear();
  page.shownPage = nullptr;
  if (!shown) return;
  if (destroy && !host_.UnloadCallbackDone()) {
    destroy(shown);
    ++pagesDestroyed_;
  }
  // A page its plug-in did not take back goes with the host's window.
  if (IsWindow(shown)) DestroyWindow(shown);
}

// The order against unloading matters: once the unload callback is done, Hide no longer calls the
// destroy callbacks and destroys the windows itself.
void FilePages::HideAll() {
  HostDocuments& documents = host_.documents();
  for (size_t i = 0; i < documents.FrameCount(); ++i) {
    if (HostFrameRec* frame = documents.Frame(documents.FrameAt(i))) Hide(frame->filePage);
  }
}

// A stored handle whose window has since been destroyed is noticed through IsWindow and replaced
// by a new window.
HWND FilePages::WindowOf(HostFilePageRec& page) {
  if (page.window && IsWindow(page.window)) return page.window;
  WNDCLASSW cls{};
  cls.lpfnWndProc = FilePageWindowProc;
  cls.lpszClassName = kFilePageClass;
  WNDCLASSW existing{};
  // The class is registered once and then shared by the windows of all frames.
  if (!GetClassInfoW(nullptr, cls.lpszClassName, &existing)) RegisterClassW(&cls);
  const std::u16string title = u"File page " + nf::Utf8ToUtf16(std::to_string(page.frameIndex + 1));
  page.window = CreateWindowExW(0, kFilePageClass, title.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 1000, 700,
                                host_.MainWindow(), nullptr, nullptr, nullptr);
  return page.window;
}

// Destroying a window also destroys its children, so pages still embedded go with it without their
// plug-ins being called; HideAll first gives them back properly.
void FilePages::DestroyWindows() {
  HostDocuments& documents = host_.documents();
  for (size_t i = 0; i < documents.FrameCount(); ++i) {
    HostFrameRec* frame = documents.Frame(documents.FrameAt(i));
    if (frame && frame->filePage.window && IsWindow(frame->filePage.window)) DestroyWindow(frame->filePage.window);
    if (frame) frame->filePage.window = nullptr;
  }
}

std::string FilePages::Snapshot(const HostFilePageRec& page) const {
  std::string out = "File page of frame " + std::to_string(page.frameIndex + 1) + "\n";
  for (size_t i = 0; i < page.sections.size(); ++i) {
    const HostFilePageSectionRec& s = page.sections[i];
    out += "  section " + s.name + " (" + std::to_string(s.places.size()) + " places, refreshed " +
           std::to_string(s.refreshes) + ")\n";
    for (const HostPlaceRec& p : s.places) {
      // Both section and key must match, because keys are unique only within a section and the
      // same key may be listed in both.
      const bool shown = page.shownSection == static_cast<int>(i) && page.shownKey == p.key;
      out += "    place " + p.key + " \"" + nf::Utf16ToUtf8(p.title) + "\" icon=" + nf::Utf16ToUtf8(p.iconName) +
             " attr15=" + std::to_string(p.attr15) + (shown ? " selected" : "") + "\n";
    }
  }
  if (page.shownSection < 0) {
    out += "  no place selected\n";
  } else if (!page.shownPage) {
    out += "  selected place gave no page\n";
  } else {
    const std::string picture = nf::SnapshotWindow(page.shownPage);
    // Puts a bar before each line of the picture. A closing line break adds no empty row: "a\nb\n"
    // gives two rows, and a last line without a break is still written.
    size_t start = 0;
    while (start < picture.size()) {
      size_t end = picture.find('\n', start);
      if (end == std::string::npos) end = picture.size();
      out += "  | " + picture.substr(start, end - start) + "\n";
      start = end + 1;
    }
  }
  return out;
}

// Looks at the direct children of the page only; a list nested deeper in another control is not
// found.
ListBoxWrapper* FilePages::ShownList(HostFilePageRec& page) {
  if (!page.shownPage || !IsWindow(page.shownPage)) return nullptr;
  for (HWND child = GetWindow(page.shownPage, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    for (const ControlWrapper* w : host_.controlWrappers().On(child)) {
      if (auto* list = dynamic_cast<const ListBoxWrapper*>(w)) return const_cast<ListBoxWrapper*>(list);
    }
  }
  return nullptr;
}

namespace {
// Without a line break find returns npos, and substr then keeps the whole text.
std::u16string TitleOf(const std::u16string& text) { return text.substr(0, text.find(u'\n')); }

// With equal titles the first item in list order wins.
int32_t ItemByTitle(const ListBoxWrapper& list, const std::u16string& title) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (TitleOf(list.Text(i)) == title) return i;
  }
  return -1;
}
}  // namespace

std::vector<std::string> FilePages::ShownFolders(HostFilePageRec& page) {
  std::vector<std::string> out;
  ListBoxWrapper* list = ShownList(page);
  if (!list) return out;
  for (int32_t i = 0; i < list->Count(); ++i) {
    // An item without a record of the wrapper is listed as not pinned.
    const ListBoxWrapper::ItemRecord* r = list->Item(i);
    out.push_back(nf::Utf16ToUtf8(TitleOf(list->Text(i))) + (r && r->pinned ? " (pinned)" : ""));
  }
  return out;
}

// The handler gets the item's index and the owner stored on the list. No call is made after the
// unload callback, and the result says only that the handler was called, not what it achieved.
bool FilePages::ActivateFolder(HostFilePageRec& page, const std::u16string& title) {
  ListBoxWrapper* list = ShownList(page);
  const int32_t index = list ? ItemByTitle(*list, title) : -1;
  if (index < 0 || !list->activateHandler || host_.UnloadCallbackDone()) return false;
  list->activateHandler(index, list->owner);
  return true;
}

bool FilePages::ClickPin(HostFilePageRec& page, const std::u16string& title) {
  ListBoxWrapper* list = ShownList(page);
  const int32_t index = list ? ItemByTitle(*list, title) : -1;
  if (index < 0 || !list->pinHandler || host_.UnloadCallbackDone()) return false;
  list->pinHandler(index, list->owner);
  return true;
}

bool FilePages::RightClickFolder(HostFilePageRec& page, const std::u16string& title) {
  ListBoxWrapper* list = ShownList(page);
  const int32_t index = list ? ItemByTitle(*list, title) : -1;
  RECT r{};
  // The item rectangle is in the list's client coordinates, so its centre is converted to screen
  // coordinates for the click. An item at (0, 40)-(200, 80) is clicked at client point (100, 60).
  if (index < 0 || SendMessageW(list->window, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR) {
    return false;
  }
  POINT point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list->window, &point);
  return nf::input::RightClick(list->window, point);
}

bool FilePages::ClickButton(HostFilePageRec& page, int buttonId) {
  return page.shownPage && nf::input::ClickButton(page.shownPage, buttonId);
}

}  // namespace nf::host
