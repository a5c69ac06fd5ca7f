// The loaded module's stores through the reference host: what start-up shows from a settings file, the
// user's pin and removal surviving a restart, and nfhost showing the stores without their tokens.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/base/utf.h"
#include "platform/win32/message_box.h"
#include "sdk/event_tables.h"
#include "tests/support/module_host_fixture.h"

namespace {

const std::u16string kSites = u"Google-Docs\\Sites";
const std::u16string kRecent = u"Google-Docs\\RecentFile";
const std::u16string kPinned = u"Google-Docs\\RecentFile\\Pinned";
const std::u16string kAnnFile = u"ann@x.com https://www.googleapis.com/drive/v2/files/A1/Budget/2024.pdf";
const std::u16string kBobFile = u"bob@y.org https://www.googleapis.com/drive/v2/files/B1/notes.pdf";
// A token an earlier version stored in the clear.
const char* kClearToken = "1//0gEarlierVersionToken";

class StoresThroughHostTest : public nf::test::ModuleHostTest {
 protected:
  void SetUp() override {
    MakeHost();
    auto& s = host().settings();
    s.SetString(kSites, u"1600000000@ann@x.com", nf::Utf8ToUtf16(kClearToken));
    s.SetString(kSites, u"1600000001@bob@y.org", u"1//0gBobToken");
    s.SetString(kSites + u"\\ann@x.com", u"1600000000@My Drive/Budget/", u"https://x/budget");
    s.SetString(kRecent, u"1600000000", kAnnFile);
    s.SetString(kRecent, u"1600000001", kBobFile);
    StartModule();
  }
  std::vector<std::u16string> Items() {
    std::vector<std::u16string> data;
    for (const auto& item : host().recentFiles().Items("Google Drive")) data.push_back(item.data);
    return data;
  }
  std::string ShowStores() {
    std::string command = std::string(NF_BIN_DIR) + "/nfhost --show-stores --profile '" + profile().profileFolder() + "'";
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
  }
};

TEST_F(StoresThroughHostTest, StartUpShowsTheStoredFilesAndAPinSurvivesARestart) {
  EXPECT_EQ(Items(), (std::vector<std::u16string>{kBobFile, kAnnFile}));
  ASSERT_TRUE(host().PinRecentItem("Google Drive", kAnnFile, true).has_value());
  RestartModule();
  auto items = host().recentFiles().Items("Google Drive");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].data, kAnnFile);
  EXPECT_TRUE(items[1].pinned);
  EXPECT_EQ(items[1].displayText, u"Budget/2024.pdf\nhttps://www.googleapis.com/drive/v2/files/A1/");
}

TEST_F(StoresThroughHostTest, RemovingAPlaceRemovesTheAccountForGood) {
  // The pin of a file the user removed from the list earlier stays until its account goes.
  const std::u16string annRemovedFile = u"ann@x.com https://www.googleapis.com/drive/v2/files/A2/old.pdf";
  ASSERT_TRUE(host().settings().SetString(kPinned, annRemovedFile, u""));
  ASSERT_TRUE(host().PinRecentItem("Google Drive", kBobFile, true).has_value());
  host().driver().AnswerMessageBox(IDYES);
  std::string key = "Google_ann@x.com";
  ASSERT_TRUE(host().CallHandler<HostPlaceEventTable::RemovePlaceHandler>(
      "place", HostPlaceEventTable::RemovePlace, host().handlerHostArgument(), key.c_str()));
  RestartModule();
  EXPECT_EQ(Items(), std::vector<std::u16string>{kBobFile});
  EXPECT_EQ(host().settings().CountValues(kSites), 1);
  EXPECT_FALSE(host().settings().KeyExists(kSites + u"\\ann@x.com"));
  EXPECT_EQ(host().settings().CountValues(kPinned), 1) << "a pin of the removed account's files is left";
  EXPECT_TRUE(host().settings().GetString(kPinned, kBobFile).has_value());
  std::string file = nf::test::ReadWholeFile(profile().settingsFile());
  EXPECT_TRUE(file.find(kClearToken) == std::string::npos) << "the removed account's token is still stored";
}

TEST_F(StoresThroughHostTest, NfhostShowsAccountsFoldersAndFilesWithoutTokens) {
  host().Stop();
  std::string out = ShowStores();
  EXPECT_NE(out.find("ann@x.com, last used 2020-09-13 12:26:40 UTC, token in the clear (earlier version)"),
            std::string::npos)
      << "unexpected nfhost output";
  EXPECT_NE(out.find("recent folder \"My Drive/Budget/\" https://x/budget"), std::string::npos);
  EXPECT_NE(out.find(nf::Utf16ToUtf8(kAnnFile)), std::string::npos);
  EXPECT_TRUE(out.find("0gEarlierVersionToken") == std::string::npos) << "nfhost printed a token";
  EXPECT_TRUE(out.find("0gBobToken") == std::string::npos) << "nfhost printed a token";
}

}  // namespace
