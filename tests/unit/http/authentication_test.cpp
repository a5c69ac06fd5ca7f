// Server authentication through the runner: challenges answered automatically, then with the
// credentials the user gives in the platform's prompt, within bounds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cloud/drive/drive_api.h"
#include "cloud/http/credential_prompt.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_url.h"
#include "cloud/http/request_runner.h"
#include "cloud/http/rpc_command.h"
#include "cloud/http/session_cache.h"
#include "platform/base/utf.h"
#include "platform/cred/cred.h"
#include "tests/support/error_records.h"
#include "tests/support/in_process/emulator_linked_module_test.h"
#include "tests/support/message_boxes.h"

namespace {

using nf::test::EmulatorLinkedModuleTest;
using nf::test::MessageBoxCount;
using nf::test::MessageBoxText;
using nf::test::MessageBoxTexts;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class GetCmd : public CHttpRPCCommand {
 public:
  GetCmd(CHttpUrl* url, std::u16string headers) : CHttpRPCCommand(url), headers_(std::move(headers)) {}
  // A failure is left on the command (Failed()), which is what the tests look at.
  void Execute() override { static_cast<void>(RunRpcRequest(*this, kRequestGetWithQuery, headers_, nullptr)); }

 private:
  std::u16string headers_;
};

class AuthenticationTest : public EmulatorLinkedModuleTest {
 protected:
  void SetUp() override {
    EmulatorLinkedModuleTest::SetUp();
    token_ = SignInDirectly();
    nf::ClearCredentialPromptRecords();
  }
  void TearDown() override {
    nf::SetCredentialTargetUnknown(u"www.kavro.com", false);
    nf::SetCredentialPromptFailures(0);
    EmulatorLinkedModuleTest::TearDown();
  }
  bool About(bool withIds = false) {
    return Get(u"https://www.googleapis.com/drive/v2/about", BearerHeader(token_), withIds);
  }
  // A page that needs no token, so server authentication alone decides (a bearer line would take the
  // place of the Digest answer).
  bool Page() { return Get(u"https://www.kavro.com/welcome", u"NONE"); }
  // With ids, failures show the messages of a download, which name the status or the error.
  bool Get(const char16_t* address, const std::u16string& headers, bool withIds = false) {
    CHttpUrl url(address);
    GetCmd command(&url, headers);
    if (withIds) command.m_error = nf::test::DownloadErrorRecord();
    command.Execute();
    return !command.Failed();
  }
  size_t Prompts() { return nf::CredentialPromptRecords().size(); }

  nf::emu::FaultMatch about_{"GET", "/drive/v2/about"};
  nf::emu::FaultMatch page_{"GET", "/welcome"};
  std::u16string token_;
};

// Google's hosts challenge with Bearer, which no credential of the session can answer: the command fails
// with its message at once. A scheme the session knows is tried again and then prompts.
TEST_F(AuthenticationTest, OnlyAChallengeTheSessionCanAnswerLeadsToThePrompt) {
  struct Case {
    const char* challenge;
    bool prompts;
  };
  const Case cases[] = {
      {"Bearer realm=\"https://accounts.google.com/\", error=\"invalid_token\"", false},
      {"Bearer", false},
      {"Basic realm=\"kavro\"", true},
      {"Digest realm=\"kavro\", nonce=\"abc\", qop=\"auth\"", true},
      {"NTLM", true},
      {"Negotiate", true},
      {"Bearer realm=\"kavro\", Basic realm=\"kavro\"", true},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.challenge);
    std::string path = "/welcome/" + std::to_string(++i);  // a fault of its own for each case
    int fault = emulator_->ChallengeWith({"GET", path}, c.challenge, 5);
    size_t prompts = Prompts();
    size_t boxes = MessageBoxCount(host());
    if (c.prompts) host().driver().CancelCredentials();
    EXPECT_FALSE(Get(nf::Utf8ToUtf16("https://www.kavro.com" + path).c_str(), u"NONE", true));
    EXPECT_EQ(emulator_->FaultHits(fault), c.prompts ? 2 : 1);
    EXPECT_EQ(Prompts() - prompts, c.prompts ? 1u : 0u);
    if (c.prompts) {
      EXPECT_EQ(MessageBoxCount(host()), boxes);  // cancelled: nothing shown
    } else {
      ASSERT_EQ(MessageBoxCount(host()), boxes + 1);
      EXPECT_THAT(MessageBoxTexts(host()).back(), HasSubstr("The status code is 401."));
    }
  }
}

TEST_F(AuthenticationTest, DigestIsAnsweredWithWhatTheUserGives) {
  emulator_->RequireDigest(page_, "ann@CORP", "s3cret");
  host().driver().GiveCredentials(u"ann", u"s3cret", u"CORP");
  EXPECT_TRUE(Page());
  ASSERT_EQ(Prompts(), 1u);
  const nf::CredentialPromptRecord& prompt = nf::CredentialPromptRecords()[0];
  EXPECT_EQ(prompt.message, u"Connecting to www.kavro.com.");
  EXPECT_EQ(prompt.parent, host().MainWindow());
  EXPECT_EQ(prompt.authError, 0u);
  EXPECT_TRUE(prompt.sspi);
  // The credentials stay for the process: the next run is answered without asking.
  emulator_->RequireDigest(page_, "ann@CORP", "s3cret");
  EXPECT_TRUE(Page());
  EXPECT_EQ(Prompts(), 1u);
}

TEST_F(AuthenticationTest, WrongCredentialsAskAgainPrefilledAndTheRunIsBounded) {
  emulator_->RequireDigest(page_, "ann", "right", 5);
  for (int i = 0; i < 5; ++i) host().driver().GiveCredentials(u"ann", u"wrong");
  EXPECT_FALSE(Page());
  EXPECT_EQ(Prompts(), static_cast<size_t>(kMaxCredentialPrompts));
  EXPECT_EQ(nf::CredentialPromptRecords()[1].prefilledUser, u"ann");
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_THAT(MessageBoxText(host(), 0), StartsWith("Could not connect to the server."));
}

// A refused login leaves 12015 behind as the thread's last error; a later 403 has no error of its own
// and must not be taken for a login failure.
TEST_F(AuthenticationTest, A403AfterARefusedLoginFailsWithItsStatusAndNoPrompt) {
  emulator_->RequireDigest(page_, "ann", "right");
  host().driver().GiveCredentials(u"ann", u"wrong");
  host().driver().CancelCredentials();
  EXPECT_FALSE(Page());
  ASSERT_EQ(Prompts(), 2u);  // the second one after the refusal
  ASSERT_EQ(MessageBoxCount(host()), 0u);

  int fault = emulator_->FailWithStatus(about_, 403, "insufficientPermissions", 5);
  EXPECT_FALSE(About(true));
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
  EXPECT_EQ(Prompts(), 2u);
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_THAT(MessageBoxText(host(), 0), HasSubstr("The status code is 403."));
}

TEST_F(AuthenticationTest, NoTargetInformationFailsWithTheMessageAndNoPrompt) {
  nf::SetCredentialTargetUnknown(u"www.kavro.com");
  emulator_->ChallengeWith(page_, "Negotiate", 2);
  EXPECT_FALSE(Page());
  EXPECT_EQ(Prompts(), 0u);
  EXPECT_EQ(MessageBoxCount(host()), 1u);
}

TEST_F(AuthenticationTest, APromptThatFailsWithoutShowingAnythingIsTriedThreeTimes) {
  nf::SetCredentialPromptFailures(10);
  emulator_->ChallengeWith(page_, "Negotiate", 2);
  EXPECT_FALSE(Page());
  EXPECT_EQ(Prompts(), 0u);
  EXPECT_EQ(MessageBoxCount(host()), 1u);
  nf::SetCredentialPromptFailures(0);
}

TEST_F(AuthenticationTest, TheOlderPromptFillsAndWipesItsBuffers) {
  CCredentialPrompt prompt(u"www.googleapis.com");
  host().driver().GiveCredentials(u"bob", u"pw");
  std::u16string user;
  std::u16string password;
  ASSERT_TRUE(prompt.PromptCredUI(user, password));
  EXPECT_EQ(user, u"bob");
  EXPECT_EQ(password, u"pw");
  EXPECT_FALSE(nf::CredentialPromptRecords().back().sspi);
  host().driver().CancelCredentials();
  EXPECT_FALSE(prompt.PromptCredUI(user, password));
  EXPECT_TRUE(prompt.WasCancelled());
}

}  // namespace
