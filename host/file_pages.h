// The places of the frames' File pages: what plug-ins add to a section, the place the user selects (the
// host asks its plug-in for the page and embeds it in the File page's window, and gives it back when the
// place is hidden or removed), and a text picture of a File page.
#pragma once

#include <string>
#include <vector>

#include "host/frames.h"
#include "sdk/host_types.h"

namespace nf::host {

class ReferenceHost;
class ListBoxWrapper;

class FilePages {
 public:
  explicit FilePages(ReferenceHost& host) : host_(host) {}
  FilePages(const FilePages&) = delete;
  FilePages& operator=(const FilePages&) = delete;

  // ---- what the services do
  HostFilePageRec* Page(HostFilePage page);
  HostFilePageSectionRec* Section(HostFilePageSection section);
  HostFilePageSection FindSection(HostFilePage page, const char* name);
  // A key a section lists already keeps its first place; the attempt is counted as a misuse.
  void Add(HostFilePageSectionRec& section, HostPlaceRec place);
  static const HostPlaceRec* Find(const HostFilePageSectionRec& section, const std::string& key);
  // A shown place is hidden first (its page is given back).
  void Remove(HostFilePageSectionRec& section, const std::string& key);

  // ---- the user
  // Selects a place: the place shown before is hidden, then the plug-in is asked for the page. False when
  // the section has no such place; the page may still be null when the plug-in gave none.
  bool Select(HostFilePageRec& page, int section, const std::string& key);
  // Gives the shown place's page back (DestroyPlacePage) and shows none.
  void Hide(HostFilePageRec& page);
  // Every File page gives its shown place back: before the plug-in unloads.
  void HideAll();
  // The File page's window; made on first use, as a child of the host's main window.
  HWND WindowOf(HostFilePageRec& page);
  void DestroyWindows();

  // Index of a section by its name, -1 when none.
  static int SectionIndex(const std::string& name);
  // Sections in order, each with its places (key, title, icon, attribute 15), the refresh count, and
  // the selected place with a picture of its page.
  std::string Snapshot(const HostFilePageRec& page) const;

  // ---- the user on the shown page. False when there is no shown page, no host list on it, or no item
  // whose title (its text's first line) is this.
  // The host's list of the shown page (the first list-box wrapper among its controls), or null.
  ListBoxWrapper* ShownList(HostFilePageRec& page);
  // The titles of the list's items in order, each with " (pinned)" when pinned.
  std::vector<std::string> ShownFolders(HostFilePageRec& page);
  bool ActivateFolder(HostFilePageRec& page, const std::u16string& title);
  // The pin beside the item: the owner's pin handler.
  bool ClickPin(HostFilePageRec& page, const std::u16string& title);
  // A right click on the item (WM_CONTEXTMENU over it); the menu's command comes from the UI driver.
  bool RightClickFolder(HostFilePageRec& page, const std::u16string& title);
  bool ClickButton(HostFilePageRec& page, int buttonId);

  int Misuses() const { return misuses_; }
  // Pages the plug-ins gave, and pages given back.
  int PagesCreated() const { return pagesCreated_; }
  int PagesDestroyed() const { return pagesDestroyed_; }

 private:
  ReferenceHost& host_;
  int misuses_ = 0;
  int pagesCreated_ = 0;
  int pagesDestroyed_ = 0;
};

}  // namespace nf::host
