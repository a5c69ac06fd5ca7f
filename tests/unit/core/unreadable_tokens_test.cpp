// Stored accounts whose refresh token cannot be read after the data-protection key was lost, changed or
// refused: the user is told at start-up which ones, and nothing of theirs is deleted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/stores/site_registry.h"
#include "core/stores/token_protection.h"
#include "platform/base/utf.h"
#include "platform/dpapi/dpapi.h"
#include "platform/win32/message_box.h"
#include "tests/support/in_process/linked_module_test.h"
#include "tests/unit/core/store_test_support.h"

namespace {

using nf::test::GoogleRegistry;
using nf::test::kSites;
using nf::test::SameToken;

// Fixture whose Seed prepares a fresh profile with three stored accounts and remembers in values_
// exactly what it wrote. ExpectValuesKept later compares the settings with that copy, so a deleted
// or rewritten value shows up.
class UnreadableTokensTest : public nf::test::LinkedModuleTest {
 protected:
  // A new profile whose sites key holds ann and bob protected with its key, and carl in the clear.
  void Seed() {
    // Seed runs once for each case, so a former host is stopped and dropped before its profile is
    // ended, and a new host is made after that.
    if (host_) host_->Stop();
    host_.reset();
    nf::test::EndTestProfile(profile_);
    MakeHost();
    values_.clear();
    const std::pair<std::u16string, std::u16string> protectedTokens[] = {{u"1600000000@ann@x.com", u"1//ann"},
                                                                          {u"1600000001@bob@y.org", u"1//bob"}};
    for (const auto& [name, token] : protectedTokens) {
      auto stored = ProtectRefreshToken(token);
      ASSERT_TRUE(stored.has_value());
      values_[name] = *stored;
    }
    values_[u"1600000002@carl@z.net"] = u"1//carl-in-the-clear";
    // The values are written before the module starts, so start-up meets them like accounts left
    // by an earlier run.
    for (const auto& [name, data] : values_) ASSERT_TRUE(host().settings().SetString(kSites, name, data));
  }
  void ExpectValuesKept() {
    for (const auto& [name, data] : values_) {
      // A missing value reads as <deleted>, which tells a removed value from an altered one in the
      // failure output.
      EXPECT_EQ(host().settings().GetString(kSites, name).value_or(u"<deleted>"), data) << nf::Utf16ToUtf8(name);
    }
  }
  // Maps each value name, a number and the account's address joined by @, to the data as stored,
  // protected or not.
  std::map<std::u16string, std::u16string> values_;
};

TEST_F(UnreadableTokensTest, TheUserIsToldOnceWhichAccountsCannotBeReadAndNothingIsDeleted) {
  const std::u16string signInAgain =
      u"The saved sign-in of these Google Drive accounts can no longer be read on this computer:\r\n"
      u"ann@x.com\r\nbob@y.org\r\n"
      u"Please sign in to them again. Their places and recent folders have been kept.";
  const std::u16string keyRefused =
      u"The saved sign-in of these Google Drive accounts was not read:\r\nann@x.com\r\nbob@y.org\r\n"
      u"The key that protects saved sign-ins on this computer can be read or changed by other users. "
      u"Make it readable by you alone, then start the application again.";
  struct Case {
    const char* what;
    // Runs after seeding and before the module starts, while the stored values already depend on
    // the key.
    std::function<void()> lose;
    std::u16string message;  // empty: no message
  };
  const Case cases[] = {
      {"the key is kept", [] {}, u""},
      {"the key is missing", [] { std::filesystem::remove(nf::DataProtectionKeyPath()); }, signInAgain},
      {"the key has changed",
       [] {
         // With the old key gone, protecting another token brings a new one into being. The stored
         // values then meet a key that exists but did not protect them.
         std::filesystem::remove(nf::DataProtectionKeyPath());
         ASSERT_TRUE(ProtectRefreshToken(u"another sign-in").has_value());
       },
       signInAgain},
      {"the key is refused", [] { chmod(nf::DataProtectionKeyPath().c_str(), 0644); }, keyRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed();
    c.lose();
    ASSERT_TRUE(host().Start());
    const auto& boxes = host().driver().messageBoxes();
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].style, static_cast<uint32_t>(MB_ICONWARNING));
    }
    CDocStoreSiteInfoRegistry& registry = GoogleRegistry();
    ASSERT_EQ(registry.m_googleSites.size(), 3u);
    // The token reads as empty exactly in the cases with a message, yet the site itself stays
    // registered, hence three sites every time.
    EXPECT_EQ(registry.GetSiteData(u"ann@x.com").empty(), !c.message.empty());
    // This token was stored in the clear, so it reads the same whatever happened to the key.
    EXPECT_TRUE(SameToken(registry.GetSiteData(u"carl@z.net"), u"1//carl-in-the-clear"));
    ExpectValuesKept();
    // The unreadable values are still stored, so the next start has to give the warning again.
    RestartModule();
    EXPECT_EQ(host().driver().messageBoxes().size(), c.message.empty() ? 0u : 1u) << "once each start";
    ExpectValuesKept();
  }
}

}  // namespace
