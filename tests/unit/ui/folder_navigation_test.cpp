// The browse dialog's folder moves against the emulator: paged listings, the folder cache, the ".."
// stack, deleted folders and account switches that commit only when everything succeeded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lifecycle/app.h"
#include "core/lifecycle/plugin_state.h"
#include "platform/base/utf.h"
#include "platform/win32/ui_driver.h"
#include "tests/support/in_process/emulator_linked_module_test.h"
#include "tests/support/message_boxes.h"
#include "ui/browse/browse_texts.h"
#include "ui/browse/folder_navigation.h"

namespace {

using nf::Utf8ToUtf16;

// Moves one BrowseFolderState through folders and accounts of an emulated Drive with two users.
// ListFolder fills the listing from the cache or from paged requests, EnterFolder does the same
// while keeping the parent stack, and SwitchAccount replaces the account and starts again at its
// root. The number of listing requests tells whether the cache or the server answered. The failure
// tests note the state first and expect it unchanged, because a move takes effect only after its
// last request has succeeded.
class FolderNavigation : public nf::test::EmulatorLinkedModuleTest {
 protected:
  static constexpr const char* kOther = "bob@example.com";

  void SetUp() override {
    // The base goes first, since emulator_ is used on the next line.
    EmulatorLinkedModuleTest::SetUp();
    emulator_->AddUser(kOther, "Bob Example");
    SignInDirectly();
    // The state starts on this account, which the failed switches must leave in place.
    state_.m_account = Utf8ToUtf16(kUser);
  }

  static std::u16string Link(const std::string& id) { return DriveFilesPrefix() + Utf8ToUtf16(id); }

  // Listing pages sent since the log was last cleared.
  int ListingRequests() const {
    int count = 0;
    // The path alone would also count requests for a single item, so the "q=" of a listing query
    // is required too. rfind with position 0 tests whether the path starts with the prefix.
    for (const auto& request : emulator_->RequestLog()) {
      // The first page goes to "/drive/v2/files/", the next ones to their "nextLink".
      if (request.path.rfind("/drive/v2/files", 0) == 0 && request.query.find("q=") != std::string::npos) ++count;
    }
    return count;
  }

  CDriveItem FolderRow(const std::string& id, const std::string& title) {
    CDriveItem row;
    row.m_id = Utf8ToUtf16(id);
    row.m_selfLink = Link(id);
    row.m_title = Utf8ToUtf16(title);
    row.m_isFolder = true;
    return row;
  }

  std::u16string AccountLinkText(const std::string& email) {
    // The text is the root link, a blank and a refresh token. SwitchAccount needs both parts, and
    // the refused switch below puts a bad token after the same blank.
    return AccountRootLink() + u" " + Utf8ToUtf16(emulator_->IssueTokens(email, ClientId()).refreshToken);
  }

  void TearDown() override {
    // Run after each test, so an unexpected message fails even a test that never looks at message
    // boxes.
    EXPECT_TRUE(nf::UnattendedCloses().empty()) << "a message box nobody answered";
    EmulatorLinkedModuleTest::TearDown();
  }

  BrowseFolderState state_;
};

TEST_F(FolderNavigation, ALargeFolderTakesOnePagePerThousandAndIsListedOnceFromTheCache) {
  const std::string folder = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Many");
  // 2500 files make pages of 1000, 1000 and 500, hence the three requests expected below.
  for (int i = 0; i < 2500; ++i) emulator_->AddFile(kUser, folder, "f" + std::to_string(i) + ".pdf", "application/pdf", "x");
  emulator_->ClearRequestLog();
  ASSERT_TRUE(ListFolder(state_, Link(folder), u"Many", true));
  EXPECT_EQ(state_.m_listing.size(), 2500u);
  EXPECT_EQ(ListingRequests(), 3);
  EXPECT_EQ(state_.m_folderTitle, u"Many");
  EXPECT_EQ(state_.m_folderLink, Link(folder));
  ASSERT_TRUE(ListFolder(state_, Link(folder), u"Many", true));
  // Still three: the second listing came from the cache without any request.
  EXPECT_EQ(ListingRequests(), 3);
  EXPECT_FALSE(state_.m_busy);
}

TEST_F(FolderNavigation, TheRootIsFiledUnderTheLinkAskedForAndAnEmptyFolderIsAskedAgain) {
  emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "a.pdf", "application/pdf", "x");
  const std::string empty = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Empty");
  ASSERT_TRUE(ListFolder(state_, AccountRootLink(), u"My Drive", true));
  EXPECT_EQ(state_.m_listing.size(), 2u);
  // The cache key is the last part of the link asked for, here "root", and not the folder's real
  // id.
  EXPECT_EQ(state_.m_folderCache.count(u"root"), 1u);
  emulator_->ClearRequestLog();
  ASSERT_TRUE(ListFolder(state_, Link(empty), u"Empty", true));
  ASSERT_TRUE(ListFolder(state_, Link(empty), u"Empty", true));
  EXPECT_TRUE(state_.m_listing.empty());
  // An empty listing does not count as a cache hit, so two calls make two requests.
  EXPECT_EQ(ListingRequests(), 2);
}

TEST_F(FolderNavigation, CacheKeysMatchExactlySinceIdsAreCaseSensitive) {
  const std::string folder = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Docs");
  emulator_->AddFile(kUser, folder, "real.pdf", "application/pdf", "x");
  std::u16string other = Utf8ToUtf16(folder);
  // Swaps the case of ASCII letters, which lie 32 apart: "a" (97) becomes "A" (65), while digits
  // and signs stay.
  for (char16_t& c : other) c = (c >= u'a' && c <= u'z') ? c - 32 : (c >= u'A' && c <= u'Z') ? c + 32 : c;
  // An id without letters would be its own swapped form, and the test would prove nothing.
  ASSERT_NE(other, Utf8ToUtf16(folder));
  CDriveItem stale;
  stale.m_id = u"stale";
  // A lookup that ignored case would find this entry and list the stale row instead of real.pdf.
  state_.m_folderCache[other].push_back(stale);
  ASSERT_TRUE(ListFolder(state_, Link(folder), u"Docs", true));
  ASSERT_EQ(state_.m_listing.size(), 1u);
  EXPECT_EQ(state_.m_listing.begin()->second.m_title, u"real.pdf");
}

TEST_F(FolderNavigation, AFailedListingKeepsTheCurrentFolderAndNoCacheEntry) {
  const std::string folder = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Many");
  emulator_->AddFile(kUser, folder, "f.pdf", "application/pdf", "x");
  ASSERT_TRUE(ListFolder(state_, AccountRootLink(), u"My Drive", true));
  // A copy, so that it still holds the old listing after the failed call.
  const auto listing = state_.m_listing;
  emulator_->FailWithStatus({"GET", "/drive/v2/files/"}, 500, "Internal Server Error", 1);
  // The answer has to be waiting before ListFolder runs, as the message appears during the call.
  host().driver().AnswerMessageBox(IDOK);
  EXPECT_FALSE(ListFolder(state_, Link(folder), u"Many", true));
  EXPECT_EQ(nf::test::MessageBoxCount(host()), 1u);
  EXPECT_EQ(state_.m_folderTitle, u"My Drive");
  EXPECT_EQ(state_.m_folderLink, AccountRootLink());
  EXPECT_EQ(state_.m_listing.size(), listing.size());
  // No entry may remain from the failure, or a later visit would take it for the folder's content.
  EXPECT_EQ(state_.m_folderCache.count(Utf8ToUtf16(folder)), 0u);
  EXPECT_FALSE(state_.m_busy);
}

TEST_F(FolderNavigation, TheParentStackForRootThenFThenGAndBack) {
  const std::string f = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "F");
  const std::string g = emulator_->AddFolder(kUser, f, "G");
  emulator_->AddFile(kUser, g, "deep.pdf", "application/pdf", "x");
  ASSERT_TRUE(ListFolder(state_, AccountRootLink(), u"R", true));
  ASSERT_TRUE(EnterFolder(state_, FolderRow(f, "F"), false));
  ASSERT_TRUE(EnterFolder(state_, FolderRow(g, "G"), false));
  // Each step down pushes the folder being left: entering F gives R, entering G gives R, F. Each
  // step back removes the last one and lists it.
  ASSERT_EQ(state_.m_parentStack.size(), 2u);
  EXPECT_EQ(state_.m_parentStack[0].m_title, u"R");
  EXPECT_EQ(state_.m_parentStack[0].m_selfLink, AccountRootLink());
  EXPECT_EQ(state_.m_parentStack[1].m_title, u"F");
  // Pushed entries carry the flag that marks a ".." row, so they can be shown and entered as one.
  EXPECT_TRUE(state_.m_parentStack[1].m_noParent);
  EXPECT_EQ(state_.m_folderTitle, u"G");
  // The ".." row's data is the stack's last element itself.
  ASSERT_TRUE(EnterFolder(state_, state_.m_parentStack.back(), true));
  EXPECT_EQ(state_.m_folderTitle, u"F");
  EXPECT_EQ(state_.m_folderLink, Link(f));
  ASSERT_EQ(state_.m_parentStack.size(), 1u);
  // The argument is the very element this call takes off the stack, so its link and title must be
  // read before it is removed.
  ASSERT_TRUE(EnterFolder(state_, state_.m_parentStack.back(), true));
  EXPECT_EQ(state_.m_folderTitle, u"R");
  EXPECT_TRUE(state_.m_parentStack.empty());
}

TEST_F(FolderNavigation, ATrashedFolderShowsTheDeletedMessage) {
  nf::emu::FileOptions trashed;
  trashed.trashed = true;
  const std::string folder = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Old", trashed);
  CDriveItem item;
  host().driver().AnswerMessageBox(IDOK);
  // The folder can still be read from the server; its trashed mark is what makes the result
  // kDeleted.
  EXPECT_EQ(ReadFolderItem(Link(folder), item), FolderItemResult::kDeleted);
  ASSERT_EQ(nf::test::MessageBoxCount(host()), 1u);
  EXPECT_EQ(nf::test::MessageBoxText(host(), 0), "This folder has been deleted.");
}

TEST_F(FolderNavigation, AnAccountSwitchCommitsNothingWhenTheRefreshOrTheRootRequestFails) {
  const std::string f = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "F");
  emulator_->AddFile(kOther, emulator_->RootFolderId(kOther), "bob.pdf", "application/pdf", "x");
  ASSERT_TRUE(ListFolder(state_, AccountRootLink(), u"R", true));
  // Going one folder down gives the state a parent stack and a filled cache, so that a failed
  // switch has something to lose.
  ASSERT_TRUE(EnterFolder(state_, FolderRow(f, "F"), false));
  GetPlugInState().m_pickerAccount = Utf8ToUtf16(kUser);
  const std::u16string tokenBefore = theApp.m_tokens.m_accessToken;

  // A refused refresh token changes nothing; the token request tells the user.
  host().driver().AnswerMessageBox(IDOK);
  // This failure comes at the first step, before any request for the other account's files.
  EXPECT_FALSE(SwitchAccount(state_, Utf8ToUtf16(kOther), AccountRootLink() + u" not-a-token", false));
  EXPECT_EQ(state_.m_account, Utf8ToUtf16(kUser));
  EXPECT_EQ(GetPlugInState().m_pickerAccount, Utf8ToUtf16(kUser));
  EXPECT_EQ(theApp.m_tokens.m_accessToken, tokenBefore);
  EXPECT_EQ(state_.m_parentStack.size(), 1u);

  // A failed request for the account's root changes nothing either.
  const std::u16string bobLink = AccountLinkText(kOther);
  // The refresh token is good this time, so the switch gets past the token and fails at the root.
  // The new access token must then not have replaced the old one.
  emulator_->FailWithStatus({"GET", "/drive/v2/files/root"}, 500, "Internal Server Error", 1);
  EXPECT_FALSE(SwitchAccount(state_, Utf8ToUtf16(kOther), bobLink, false));
  EXPECT_EQ(state_.m_account, Utf8ToUtf16(kUser));
  EXPECT_EQ(theApp.m_tokens.m_accessToken, tokenBefore);
  EXPECT_EQ(state_.m_folderTitle, u"F");
  EXPECT_FALSE(state_.m_folderCache.empty());

  emulator_->ClearRequestLog();
  ASSERT_TRUE(SwitchAccount(state_, Utf8ToUtf16(kOther), AccountLinkText(kOther), false));
  EXPECT_EQ(state_.m_account, Utf8ToUtf16(kOther));
  EXPECT_EQ(GetPlugInState().m_pickerAccount, Utf8ToUtf16(kOther));
  // The old entries name folders of the first account, so a finished switch must not keep them.
  EXPECT_TRUE(state_.m_parentStack.empty());
  ASSERT_EQ(state_.m_listing.size(), 1u);
  EXPECT_EQ(state_.m_listing.begin()->second.m_title, u"bob.pdf");
  EXPECT_EQ(ListingRequests(), 1);
  // Back to the first account: its root is asked for again, the cache having been emptied.
  ASSERT_TRUE(SwitchAccount(state_, Utf8ToUtf16(kUser), AccountLinkText(kUser), false));
  // One more request than before: the first account's root was listed earlier, but its cache entry
  // did not survive the switch.
  EXPECT_EQ(ListingRequests(), 2);
}

}  // namespace
