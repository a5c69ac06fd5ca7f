// The module in-process under the reference host, for the places on the frames' File pages and the
// account pages the host embeds: accounts and recent folders seeded as the module stores them, frames
// activated and places selected as the user does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/frames.h"
#include "tests/support/in_process/linked_module_test.h"

class CGoogleSiteEntryPage;

namespace nf::test {

inline constexpr int kOpenSection = 0;
inline constexpr int kSaveAsSection = 1;

class FilePageTest : public LinkedModuleTest {
 protected:
  // Makes the host; tests seed the settings, then Start().
  void SetUp() override;
  // The account as a sign-in stores it, last used at that second.
  void SeedAccount(const std::string& email, int64_t seconds);
  // A recent folder of the account, used at that second.
  void SeedFolder(const std::string& email, int64_t seconds, const std::string& title, const std::string& link);
  void SeedPinned(const std::string& email, const std::string& link);
  // Starts the module and forgets the start-up's message boxes.
  void Start();

  HostFrame Frame(size_t index);
  HostFilePageRec& Page(size_t frame);
  // The keys a section of a frame's File page lists, in order.
  std::vector<std::string> Places(size_t frame, int section);
  // The user brings the frame forward (frame index 1 and more are made when first asked for).
  void Activate(size_t frame);
  // Selects the place; the page window the module gave, or null.
  HWND Show(size_t frame, int section, const std::string& key);
  // The module's page object of the shown place, or null.
  CGoogleSiteEntryPage* Shown(size_t frame);
  // The titles the shown page's host list shows (" (pinned)" after a pinned one).
  std::vector<std::string> Folders(size_t frame);
  // Entries of the painter for that place key.
  size_t PageCount(const std::string& key);

  static std::string Key(const std::string& email) { return "Google_" + email; }
};

}  // namespace nf::test
