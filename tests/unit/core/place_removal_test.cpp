// Removing a Drive place: the host's place-removal event, the question, and what goes with the account.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/stores/recent_file_store.h"
#include "core/stores/site_registry.h"
#include "core/stores/temp_folders.h"
#include "platform/base/utf.h"
#include "platform/win32/foreground.h"
#include "platform/win32/message_box.h"
#include "sdk/event_tables.h"
#include "tests/support/in_process/linked_module_test.h"
#include "tests/unit/core/store_test_support.h"

namespace {

using nf::test::kRecent;
using nf::test::kSites;
using nf::test::ValueNames;

// Runs the host's place-removal event against two seeded accounts and checks what remains in the
// settings, the recent files and the temp directory. SetUp has to write the settings and redirect
// TMPDIR before StartModule, so that the module starts with them in place. RemovePlace then sends
// a key of the form Google_account through the handler registered with the host, as the host
// itself would.
class PlaceRemovalTest : public nf::test::LinkedModuleTest {
 protected:
  void SetUp() override {
    MakeHost();
    auto& s = host().settings();
    s.SetString(kSites, u"1600000000@ann@x.com", u"t1");
    // This account's name ends with the other one's, so a removal that compared by suffix or
    // substring would take both.
    s.SetString(kSites, u"1600000001@joann@x.com", u"t2");
    s.SetString(kSites + u"\\ann@x.com", u"1600000000@F/", u"link");
    s.SetString(kRecent, u"1600000000", u"ann@x.com https://www.googleapis.com/drive/v2/files/A/a.pdf");
    s.SetString(kRecent, u"1600000001", u"joann@x.com https://www.googleapis.com/drive/v2/files/J/j.pdf");
    tmp_ = profile().scratch.Sub("tmp");
    std::filesystem::create_directories(tmp_ + "/Nimbusfolio-ann@x.com");
    tmpdir_ = std::make_unique<nf::test::ScopedEnvironment>("TMPDIR", tmp_);
    StartModule();
  }
  void TearDown() override {
    tmpdir_.reset();
    LinkedModuleTest::TearDown();
  }
  std::optional<int32_t> RemovePlace(const std::string& key) {
    return host().CallHandler<HostPlaceEventTable::RemovePlaceHandler>(
        "place", HostPlaceEventTable::RemovePlace, host().handlerHostArgument(), key.c_str());
  }
  std::string tmp_;
  std::unique_ptr<nf::test::ScopedEnvironment> tmpdir_;
};

TEST_F(PlaceRemovalTest, YesRemovesTheAccountItsFoldersRecentFilesAndEmptyTempFolder) {
  SetForegroundWindow(nullptr);
  // The answer is set beforehand because the question is asked and answered inside the RemovePlace
  // call.
  host().driver().AnswerMessageBox(IDYES);
  ASSERT_TRUE(RemovePlace("Google_ann@x.com").has_value());
  const auto& boxes = host().driver().messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Do you want to remove this account?");
  EXPECT_EQ(boxes[0].style, MB_YESNO);
  EXPECT_EQ(ValueNames(host(), kSites), std::vector<std::u16string>{u"1600000001@joann@x.com"});
  EXPECT_FALSE(host().settings().KeyExists(kSites + u"\\ann@x.com"));
  EXPECT_EQ(ValueNames(host(), kRecent), std::vector<std::u16string>{u"1600000001"});
  auto items = host().recentFiles().Items("Google Drive");
  ASSERT_EQ(items.size(), 1u);
  // A result of 0 from rfind with start 0 means that the data begins with this text.
  EXPECT_EQ(items[0].data.rfind(u"joann@x.com ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(tmp_ + "/Nimbusfolio-ann@x.com"));
  EXPECT_EQ(GetForegroundWindow(), host().MainWindow());
}

TEST_F(PlaceRemovalTest, OnlyGooglePlacesWithAUsableAccountAreAskedAbout) {
  struct Case {
    const char* key;
    bool asked;
  };
  // The prefix matches in any letter case, but an account must follow it: a missing or empty one,
  // or one with a backslash, is ignored without a question.
  const Case cases[] = {{"GOOGLE_joann@x.com", true}, {"OneDrive_ann@x.com", false}, {"Google", false},
                        {"Google_", false},           {"Google_a\\b", false},        {"Googl_ann@x.com", false}};
  for (const Case& c : cases) {
    host().driver().ClearRecords();
    RemovePlace(c.key);  // a question is closed without Yes
    EXPECT_EQ(host().driver().messageBoxes().size(), c.asked ? 1u : 0u) << c.key;
  }
  // The single question was not answered with Yes, so both accounts and both recent files must
  // still be there.
  EXPECT_EQ(host().settings().CountValues(kSites), 2);
  EXPECT_EQ(host().settings().CountValues(kRecent), 2);
  EXPECT_TRUE(std::filesystem::exists(tmp_ + "/Nimbusfolio-ann@x.com"));
}

}  // namespace
