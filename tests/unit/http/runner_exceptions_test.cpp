// What the request runner catches: its own request-failure signal, and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "cloud/drive/drive_api.h"
#include "cloud/drive/file_transfer.h"
#include "cloud/http/body_builders.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_url.h"
#include "cloud/http/request_runner.h"
#include "cloud/http/rpc_command.h"
#include "core/host/host_call.h"
#include "platform/base/utf.h"
#include "tests/support/error_records.h"
#include "tests/support/in_process/emulator_linked_module_test.h"
#include "tests/support/scratch_folder.h"

namespace {

using nf::test::EmulatorLinkedModuleTest;

class AboutCmd : public CHttpRPCCommand {
 public:
  using CHttpRPCCommand::CHttpRPCCommand;
  void Execute() override {}
};

// A head helper with a fault of its own: not a failed request.
class FaultyHeadHelper : public CRPCpkgHeadHelper {
 public:
  FaultyHeadHelper() : CRPCpkgHeadHelper(kRequestGetWithQuery) {}
  std::u16string GetObjectName() override { throw std::logic_error("fault in the head helper"); }
};

class RunnerExceptionsTest : public EmulatorLinkedModuleTest {
 protected:
  void SetUp() override {
    EmulatorLinkedModuleTest::SetUp();
    token_ = SignInDirectly();
  }
  size_t Boxes() { return host().driver().messageBoxes().size(); }

  std::u16string token_;
  nf::test::ScratchFolder scratch_;
};

TEST_F(RunnerExceptionsTest, AnotherExceptionIsNotShownAsAFailedRequestAndTheRunnerStaysUsable) {
  CHttpUrl url(u"https://www.googleapis.com/drive/v2/about");
  AboutCmd command(&url);
  command.m_error = nf::test::DownloadErrorRecord();
  CRPCpkgBuilder builder(CallHost<HostByteStringNew>());
  FaultyHeadHelper faulty;
  EXPECT_THROW(static_cast<void>(GetHttpRequestRunner().Execute(&command, &url, &faulty, &builder)), std::logic_error);
  EXPECT_EQ(Boxes(), 0u);
  EXPECT_EQ(command.m_shown, 0);
  EXPECT_EQ(host().world().cursorKind(), kHostCursorNormal);

  // Neither the busy flag nor the handles of the broken run stand in the way of the next one.
  CRPCpkgHeadHelper helper(kRequestGetWithQuery, BearerHeader(token_));
  EXPECT_TRUE(GetHttpRequestRunner().Execute(&command, &url, &helper, &builder));
  std::u16string answer;
  EXPECT_TRUE(GetHttpRequestRunner().ReadResponseText(answer));
  EXPECT_NE(answer.find(u"ann@example.com"), std::u16string::npos);
}

// A local file whose reading fails part way is a failed upload: shown once, its bar closed, and Drive
// keeps the content it had.
TEST_F(RunnerExceptionsTest, AnUploadWhoseFileCannotBeReadFailsAndClosesItsBar) {
  const std::string id =
      emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "r.pdf", "application/pdf", "old");
  // A folder opens for reading here, has a size, and fails every read.
  const std::string folder = scratch_.Sub("r.pdf");
  std::filesystem::create_directory(folder);
  std::ofstream(folder + "/inside") << "x";
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  ASSERT_GT(st.st_size, 0);

  CHttpUrl url((u"https://www.googleapis.com/upload/drive/v2/files/" + nf::Utf8ToUtf16(id) + u"?uploadType=media")
                   .c_str());
  CUploadFileCmd upload(&url, nf::Utf8ToUtf16(folder));
  upload.m_authHeader = BearerHeader(token_);
  upload.Execute();
  EXPECT_TRUE(upload.Failed());
  EXPECT_EQ(upload.m_bytesSent, 0u);
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(nf::Utf16ToUtf8(host().driver().messageBoxes()[0].text).rfind("Could not connect to the server.", 0), 0u);
  EXPECT_EQ(host().progress().LiveCount(), 0u);
  EXPECT_EQ(emulator_->ReadFile(id), "old");
}

}  // namespace
