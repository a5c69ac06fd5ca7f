// The loaded module's stores through the reference host: what start-up shows from a settings file, the
// user's pin and removal surviving a restart, nfhost showing the stores without their tokens, and tokens
// that the user's key no longer opens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/utf.h"
#include "platform/dpapi/crypt_string.h"
#include "platform/dpapi/dpapi.h"
#include "platform/kernel/local_memory.h"
#include "platform/win32/message_box.h"
#include "sdk/event_tables.h"
#include "tests/support/files.h"
#include "tests/support/loaded_module_test.h"
#include "tests/support/recent_items.h"
#include "tests/support/settings_keys.h"

namespace {

using nf::test::kPinned;
using nf::test::kRecent;
using nf::test::kSites;

// A recent file is stored as the account, a space, and the file's URL followed by its path. The
// path may contain slashes: here the file id is A1 and the path is Budget/2024.pdf.
const std::u16string kAnnFile = u"ann@x.com https://www.googleapis.com/drive/v2/files/A1/Budget/2024.pdf";
const std::u16string kBobFile = u"bob@y.org https://www.googleapis.com/drive/v2/files/B1/notes.pdf";
// A token an earlier version stored in the clear.
const char* kClearToken = "1//0gEarlierVersionToken";

// A token as the module stores it: protected with the user's key (UTF-16 code units, low byte first),
// as base64 after "prot1:".
std::u16string ProtectedForm(const std::u16string& token) {
  // Each code unit gives two bytes, low one first: the character "1" becomes 31 00.
  std::vector<BYTE> bytes;
  for (char16_t c : token) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()};
  DATA_BLOB out{0, nullptr};
  // On failure the result is empty, which the caller checks before it stores anything.
  if (!CryptProtectData(&in, u"refresh token", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return {};
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  DWORD chars = 0;
  // The first call has no buffer and only asks for the size, which includes the terminating zero.
  // The second call sets chars to the length without it, so the resize below cuts the zero off.
  CryptBinaryToStringW(out.pbData, out.cbData, flags, nullptr, &chars);
  std::u16string text(chars, u'\0');
  CryptBinaryToStringW(out.pbData, out.cbData, flags, text.data(), &chars);
  text.resize(chars);
  // CryptProtectData allocated this buffer, and the caller has to release it with LocalFree.
  LocalFree(out.pbData);
  return u"prot1:" + text;
}

// Each test starts from the same two accounts, ann and bob, both with tokens in the clear. ann
// also has a recent folder, and each of them has one recent file.
class StoresThroughHostTest : public nf::test::LoadedModuleTest {
 protected:
  void SetUp() override {
    // The order matters: the host must exist before its settings can be written, and the values
    // must be there before StartModule, because the tests look at what the module makes of them at
    // start-up.
    MakeHost();
    auto& s = host().settings();
    // The value's name joins the time of last use, in seconds since 1970, and the account with
    // "@"; its data is the token. Folders stand in a key below, named after the account.
    s.SetString(kSites, u"1600000000@ann@x.com", nf::Utf8ToUtf16(kClearToken));
    s.SetString(kSites, u"1600000001@bob@y.org", u"1//0gBobToken");
    s.SetString(kSites + u"\\ann@x.com", u"1600000000@My Drive/Budget/", u"https://x/budget");
    s.SetString(kRecent, u"1600000000", kAnnFile);
    s.SetString(kRecent, u"1600000001", kBobFile);
    StartModule();
  }
  std::vector<std::u16string> Items() { return nf::test::RecentItemData(host(), "Google Drive"); }
  std::string ShowStores() {
    // Runs nfhost as a separate process on this test's profile and key folder. Only standard
    // output is read, and a pipe that could not be opened gives an empty string.
    std::string command = "NF_DPAPI_FOLDER='" + profile().keyFolder() + "' " + std::string(NF_BIN_DIR) +
                          "/nfhost --show-stores --profile '" + profile().profileFolder() + "'";
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
  }
};

TEST_F(StoresThroughHostTest, StartUpShowsTheStoredFilesAndAPinSurvivesARestart) {
  // The newest comes first: bob's file carries 1600000001 and ann's 1600000000.
  EXPECT_EQ(Items(), (std::vector<std::u16string>{kBobFile, kAnnFile}));
  ASSERT_TRUE(host().PinRecentItem("Google Drive", kAnnFile, true).has_value());
  RestartModule();
  auto items = host().recentFiles().Items("Google Drive");
  ASSERT_EQ(items.size(), 2u);
  // The pinned file is still second, so pinning does not change the order.
  EXPECT_EQ(items[1].data, kAnnFile);
  EXPECT_TRUE(items[1].pinned);
  // The display text has two lines: the path, then the URL up to and including the file id.
  EXPECT_EQ(items[1].displayText, u"Budget/2024.pdf\nhttps://www.googleapis.com/drive/v2/files/A1/");
}

TEST_F(StoresThroughHostTest, RemovingAPlaceRemovesTheAccountForGood) {
  // The pin of a file the user removed from the list earlier stays until its account goes.
  const std::u16string annRemovedFile = u"ann@x.com https://www.googleapis.com/drive/v2/files/A2/old.pdf";
  // Written straight to the settings, as this file is not in the recent list and so cannot be
  // pinned through it.
  ASSERT_TRUE(host().settings().SetString(kPinned, annRemovedFile, u""));
  // A pin of the other account, to show that the removal takes only ann's.
  ASSERT_TRUE(host().PinRecentItem("Google Drive", kBobFile, true).has_value());
  // The answer is set before the handler runs, because the handler asks the user during the call.
  host().driver().AnswerMessageBox(IDYES);
  std::string key = "Google_ann@x.com";
  ASSERT_TRUE(host().CallHandler<HostPlaceEventTable::RemovePlaceHandler>(
      "place", HostPlaceEventTable::RemovePlace, host().handlerHostArgument(), key.c_str()));
  RestartModule();
  EXPECT_EQ(Items(), std::vector<std::u16string>{kBobFile});
  EXPECT_EQ(host().settings().CountValues(kSites), 1);
  EXPECT_FALSE(host().settings().KeyExists(kSites + u"\\ann@x.com"));
  // Two pins were stored, one for each account, so a count of 1 together with the next check means
  // that bob's is the one left.
  EXPECT_EQ(host().settings().CountValues(kPinned), 1) << "a pin of the removed account's files is left";
  EXPECT_TRUE(host().settings().GetString(kPinned, kBobFile).has_value());
  // Searches the whole file as text, so a copy of the token left under any key would be found.
  std::string file = nf::test::ReadWholeFile(profile().settingsFile());
  EXPECT_TRUE(file.find(kClearToken) == std::string::npos) << "the removed account's token is still stored";
}

TEST_F(StoresThroughHostTest, NfhostShowsAccountsFoldersAndFilesWithoutTokens) {
  host().Stop();
  std::string out = ShowStores();
  // 1600000000 seconds after the start of 1970 is 2020-09-13 12:26:40 UTC, the time in the value's
  // name.
  EXPECT_NE(out.find("ann@x.com, last used 2020-09-13 12:26:40 UTC, token in the clear (earlier version)"),
            std::string::npos)
      << "unexpected nfhost output";
  EXPECT_NE(out.find("recent folder \"My Drive/Budget/\" https://x/budget"), std::string::npos);
  EXPECT_NE(out.find(nf::Utf16ToUtf8(kAnnFile)), std::string::npos);
  // Only the middle of the token is searched for, so a shortened print of it would be caught too.
  EXPECT_TRUE(out.find("0gEarlierVersionToken") == std::string::npos) << "nfhost printed a token";
  EXPECT_TRUE(out.find("0gBobToken") == std::string::npos) << "nfhost printed a token";
}

// The key that protected bob's token is gone (another one protects ann's now): bob stays stored, the user
// is told at start-up that bob must sign in again, and nfhost says which tokens do not open.
TEST_F(StoresThroughHostTest, ATokenTheKeyNoLongerOpensIsKeptToldAndShownAsUnreadable) {
  host().Stop();
  // bob's token is protected while another key folder is set, then the folder is switched back for
  // ann's. It must be the profile's folder again before the module restarts, or ann's token would
  // not open either.
  nf::SetDataProtectionFolder(profile().scratch.Sub("earlier-key"));
  const std::u16string bobStored = ProtectedForm(u"1//0gBobToken");
  nf::SetDataProtectionFolder(profile().keyFolder());
  const std::u16string annStored = ProtectedForm(nf::Utf8ToUtf16(kClearToken));
  ASSERT_FALSE(bobStored.empty() || annStored.empty());
  // These use the same value names as SetUp, so they replace the tokens stored in the clear.
  host().settings().SetString(kSites, u"1600000000@ann@x.com", annStored);
  host().settings().SetString(kSites, u"1600000001@bob@y.org", bobStored);

  RestartModule();
  // Exactly one box: ann's token opens, and bob's account is reported once.
  ASSERT_EQ(host().driver().messageBoxes().size(), 1u);
  const std::u16string& told = host().driver().messageBoxes()[0].text;
  EXPECT_NE(told.find(u"can no longer be read on this computer:\r\nbob@y.org\r\nPlease sign in to them again."),
            std::u16string::npos)
      << nf::Utf16ToUtf8(told);
  EXPECT_EQ(told.find(u"ann@x.com"), std::u16string::npos);
  host().Stop();
  // The stored text must be the very one written above, so a token that does not open is neither
  // dropped nor rewritten.
  EXPECT_EQ(host().settings().GetString(kSites, u"1600000001@bob@y.org"), bobStored);

  std::string out = ShowStores();
  EXPECT_NE(out.find("ann@x.com, last used 2020-09-13 12:26:40 UTC, token protected\n"), std::string::npos) << out;
  EXPECT_NE(out.find("bob@y.org, last used 2020-09-13 12:26:41 UTC, token unreadable"), std::string::npos) << out;

  // A key file others may read opens nothing, and stays as it is.
  const std::string key = profile().keyFolder() + "/key";
  // Read before the mode is changed, to compare with the file after nfhost has run.
  const std::string keyBytes = nf::test::ReadWholeFile(key);
  ASSERT_EQ(chmod(key.c_str(), 0644), 0);
  out = ShowStores();
  // ann's token opened with this same key a moment ago; only the file's mode has changed since.
  EXPECT_NE(out.find("ann@x.com, last used 2020-09-13 12:26:40 UTC, token unreadable (the data-protection key is "
                     "refused"),
            std::string::npos)
      << out;
  struct stat st{};
  ASSERT_EQ(stat(key.c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also holds. A mode other than 0644 would mean
  // that nfhost had changed the file.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(nf::test::ReadWholeFile(key), keyBytes);
  EXPECT_TRUE(out.find("0gBobToken") == std::string::npos && out.find("0gEarlierVersionToken") == std::string::npos)
      << "nfhost printed a token";
}

}  // namespace
