// Downloads and uploads through the commands, against the emulator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cloud/drive/drive_api.h"
#include "cloud/drive/file_transfer.h"
#include "cloud/http/http_url.h"
#include "platform/base/utf.h"
#include "tests/support/in_process/emulator_module_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using nf::test::EmulatorModuleTest;

class TransferTest : public EmulatorModuleTest {
 protected:
  void SetUp() override {
    EmulatorModuleTest::SetUp();
    token_ = SignInDirectly();
    folder_ = scratch_.path();
  }
  std::u16string Media(const std::string& id) {
    return std::u16string(kDriveFilesEndpoint) + u"/" + nf::Utf8ToUtf16(id) + u"?alt=media";
  }
  std::u16string Upload(const std::string& id) {
    return u"https://www.googleapis.com/upload/drive/v2/files/" + nf::Utf8ToUtf16(id) + u"?uploadType=media";
  }
  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Text(size_t box) { return nf::Utf16ToUtf8(host().driver().messageBoxes().at(box).text); }

  std::u16string token_;
  nf::test::ScratchFolder scratch_;
  fs::path folder_;
};

TEST_F(TransferTest, DownloadWritesTheWholeBodyWithAProgressBar) {
  std::string content(300 * 1024 + 17, 'a');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "a.pdf", "application/pdf", content);
  CHttpUrl url(Media(id).c_str());
  fs::path target = folder_ / "a.pdf";
  CDownloadFileCmd download(&url, nf::Utf8ToUtf16(target.string()), BearerHeader(token_));
  download.Execute();
  ASSERT_FALSE(download.Failed());
  EXPECT_EQ(Read(target), content);
  ASSERT_EQ(host().progress().history().size(), 1u);
  EXPECT_EQ(host().progress().history()[0].text, u"Downloading file...");
  EXPECT_EQ(host().progress().history()[0].positions.back(), static_cast<int32_t>(content.size()));
  EXPECT_EQ(host().progress().LiveCount(), 0u);
}

TEST_F(TransferTest, DownloadWithoutALengthMovesTheBarTo96AndStops) {
  std::string content(200 * 1024, 'z');
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "z.pdf", "application/pdf", content);
  emulator_->AnswerChunked({"GET", "/drive/v2/files/" + id});
  CHttpUrl url(Media(id).c_str());
  fs::path target = folder_ / "z.pdf";
  CDownloadFileCmd download(&url, nf::Utf8ToUtf16(target.string()), BearerHeader(token_));
  download.Execute();
  ASSERT_FALSE(download.Failed());
  EXPECT_EQ(Read(target), content);
  const nf::host::ProgressBar& bar = host().progress().history().at(0);
  EXPECT_EQ(bar.maximum, 100);
  EXPECT_EQ(bar.positions.size(), 96u);
  EXPECT_EQ(bar.positions.back(), 96);
}

TEST_F(TransferTest, Download404ShowsTheServerErrorAndLeavesNoFile) {
  CHttpUrl url(Media("missing").c_str());
  fs::path target = folder_ / "missing.pdf";
  CDownloadFileCmd download(&url, nf::Utf8ToUtf16(target.string()), BearerHeader(token_));
  download.Execute();
  EXPECT_TRUE(download.m_failed);
  EXPECT_FALSE(fs::exists(target));
  ASSERT_EQ(host().driver().messageBoxes().size(), 1u);
  EXPECT_NE(Text(0).find("downloaded due to a server error"), std::string::npos);
  EXPECT_NE(Text(0).find("The status code is 404."), std::string::npos);
}

TEST_F(TransferTest, BodyCutShortDeletesThePartialFile) {
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "b.pdf", "application/pdf",
                                      std::string(100000, 'b'));
  emulator_->DropAfterBodyBytes({"GET", "/drive/v2/files/" + id}, 40000);
  CHttpUrl url(Media(id).c_str());
  fs::path target = folder_ / "b.pdf";
  CDownloadFileCmd download(&url, nf::Utf8ToUtf16(target.string()), BearerHeader(token_));
  download.Execute();
  EXPECT_TRUE(download.m_failed);
  EXPECT_FALSE(fs::exists(target));
  ASSERT_EQ(host().driver().messageBoxes().size(), 1u);
  EXPECT_NE(Text(0).find("downloaded due to a network error"), std::string::npos);
  EXPECT_NE(Text(0).find("The error code is 12029."), std::string::npos);
}

TEST_F(TransferTest, DownloadIntoAMissingFolderFailsSilently) {
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "c.pdf", "application/pdf", "c");
  CHttpUrl url(Media(id).c_str());
  CDownloadFileCmd download(&url, nf::Utf8ToUtf16((folder_ / "no" / "such" / "c.pdf").string()),
                            BearerHeader(token_));
  download.Execute();
  EXPECT_TRUE(download.m_failed);
  EXPECT_TRUE(host().driver().messageBoxes().empty());
}

TEST_F(TransferTest, UploadReplacesTheContent) {
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "d.pdf", "application/pdf", "old");
  fs::path source = folder_ / "d.pdf";
  std::string content(70000, 'd');
  std::ofstream(source, std::ios::binary) << content;
  CHttpUrl url(Upload(id).c_str());
  CUploadFileCmd upload(&url, nf::Utf8ToUtf16(source.string()));
  upload.m_authHeader = BearerHeader(token_);
  upload.Execute();
  ASSERT_FALSE(upload.Failed());
  EXPECT_EQ(upload.m_bytesSent, content.size());
  EXPECT_EQ(emulator_->ReadFile(id), content);
  ASSERT_EQ(host().progress().history().size(), 1u);
  EXPECT_EQ(host().progress().history()[0].text, u"Uploading file...");
}

TEST_F(TransferTest, UploadOfAFileThatCannotBeOpenedSendsNothing) {
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "e.pdf", "application/pdf", "old");
  emulator_->ClearRequestLog();
  CHttpUrl url(Upload(id).c_str());
  CUploadFileCmd upload(&url, nf::Utf8ToUtf16((folder_ / "absent.pdf").string()));
  upload.m_authHeader = BearerHeader(token_);
  upload.Execute();
  EXPECT_TRUE(upload.m_failed);
  EXPECT_TRUE(emulator_->RequestLog().empty());
  ASSERT_EQ(host().driver().messageBoxes().size(), 1u);
  EXPECT_EQ(Text(0).rfind("Could not connect to the server.", 0), 0u);
}

TEST_F(TransferTest, UploadAskedToBeSentAgainStartsFromTheFileStartWithoutASecondBar) {
  std::string id = emulator_->AddFile(kUser, emulator_->RootFolderId(kUser), "f.pdf", "application/pdf", "old");
  fs::path source = folder_ / "f.pdf";
  std::string content(20000, 'f');
  std::ofstream(source, std::ios::binary) << content;
  int fault = emulator_->CloseBeforeAnswer({"PUT", "/upload/drive/v2/files/" + id});
  CHttpUrl url(Upload(id).c_str());
  CUploadFileCmd upload(&url, nf::Utf8ToUtf16(source.string()));
  upload.m_authHeader = BearerHeader(token_);
  upload.Execute();
  ASSERT_FALSE(upload.Failed());
  EXPECT_EQ(emulator_->FaultHits(fault), 1);
  EXPECT_EQ(emulator_->ReadFile(id), content);
  EXPECT_EQ(host().progress().history().size(), 1u);
}

}  // namespace
