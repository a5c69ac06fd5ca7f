/*
 * Seeds the host's settings in the key layout the module reads, then drives frames and their File
 * pages by plain index. Seeding comes between SetUp, which only makes the host, and Start, which
 * starts the module. The page helpers go through Page, so asking about a frame can also make it.
 */
#include "tests/support/in_process/file_page_fixture.h"

#include "core/stores/token_protection.h"
#include "platform/base/utf.h"
#include "tests/support/settings_keys.h"
#include "ui/file_page_painter.h"
#include "ui/site_entry_page.h"

namespace nf::test {

void FilePageTest::SetUp() { MakeHost(); }

void FilePageTest::SeedAccount(const std::string& email, int64_t seconds) {
  std::optional<std::u16string> stored = ProtectRefreshToken(u"refresh-" + nf::Utf8ToUtf16(email));
  ASSERT_TRUE(stored);
  host().settings().SetString(kSites, nf::Utf8ToUtf16(std::to_string(seconds) + "@" + email), *stored);
}

void FilePageTest::SeedFolder(const std::string& email, int64_t seconds, const std::string& title,
                              const std::string& link) {
  host().settings().SetString(kSites + u"\\" + nf::Utf8ToUtf16(email),
                              nf::Utf8ToUtf16(std::to_string(seconds) + "@" + title), nf::Utf8ToUtf16(link));
}

void FilePageTest::SeedPinned(const std::string& email, const std::string& link) {
  // A pinned link is the value's name, with an empty value and no time, unlike a recent folder.
  host().settings().SetString(kSites + u"\\" + nf::Utf8ToUtf16(email) + u"\\Pinned", nf::Utf8ToUtf16(link), u"");
}

void FilePageTest::Start() {
  StartModule();
  host().driver().ClearRecords();
}

// Frames are made until the index exists: with one frame, index 2 makes two more.
HostFrame FilePageTest::Frame(size_t index) {
  while (host().documents().FrameCount() <= index) host().documents().MakeFrame();
  return host().documents().FrameAt(index);
}

HostFilePageRec& FilePageTest::Page(size_t frame) { return host().documents().Frame(Frame(frame))->filePage; }

std::vector<std::string> FilePageTest::Places(size_t frame, int section) {
  std::vector<std::string> keys;
  for (const HostPlaceRec& p : Page(frame).sections[static_cast<size_t>(section)].places) keys.push_back(p.key);
  return keys;
}

void FilePageTest::Activate(size_t frame) { host().documents().ActivateFrame(Frame(frame)); }

HWND FilePageTest::Show(size_t frame, int section, const std::string& key) {
  HostFilePageRec& page = Page(frame);
  if (!host().filePages().Select(page, section, key)) return nullptr;
  return page.shownPage;
}

CGoogleSiteEntryPage* FilePageTest::Shown(size_t frame) {
  HWND window = Page(frame).shownPage;
  // FromHandlePermanent makes no temporary wrapper, and the cast gives null for a window of
  // another class.
  return window ? dynamic_cast<CGoogleSiteEntryPage*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

std::vector<std::string> FilePageTest::Folders(size_t frame) { return host().filePages().ShownFolders(Page(frame)); }

size_t FilePageTest::PageCount(const std::string& key) {
  return GetFilePageUIPainter().m_pages.count(nf::Utf8ToUtf16(key));
}

}  // namespace nf::test
