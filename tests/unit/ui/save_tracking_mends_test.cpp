// Faults of the save tracking that the design as first written lets through, each shown through the
// host's events against the emulator: paths left from a save that never finished, a Save As whose Drive
// side failed, a close while the save-back uploads, a shared file, failures the user never heard of, the
// token in an address, a path that differs in case, and uploads that break off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/lifecycle/globals.h"
#include "platform/base/utf.h"
#include "tests/support/files.h"
#include "tests/support/in_process/saved_document_fixture.h"

namespace {

namespace fs = std::filesystem;
using nf::test::SavedDocumentTest;

std::string U8(const std::u16string& text) { return nf::Utf16ToUtf8(text); }
bool Exists(const std::u16string& path) { return fs::exists(U8(path)); }

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
  return "%PDF-1.4 " + bytes;
}

class SaveTrackingMends : public SavedDocumentTest {
 protected:
  // A tracked document changed by the user.
  HostDocument OpenChanged(const std::string& id, const std::string& title, const std::string& content = kChanged) {
    HostDocument document = OpenFromDrive(kUser, id, title);
    EXPECT_NE(document, nullptr);
    if (document) {
      EXPECT_TRUE(documents().Modify(document, content));
    }
    return document;
  }
};

TEST_F(SaveTrackingMends, AFailedSaveAsLeavesNoPathForTheNextPlainSave) {
  const std::string id = AddPdf(kUser, "a.pdf");
  HostDocument document = OpenChanged(id, "a.pdf");
  std::ofstream(scratch_.Sub("elsewhere.pdf"), std::ios::binary) << "%PDF-1.4 an older file of the user";
  documents().FailNextSave();
  ASSERT_FALSE(documents().SaveAs(document, LocalPath("elsewhere.pdf")));
  ASSERT_TRUE(documents().Save(document));

  EXPECT_EQ(emulator_->ReadFile(id), kChanged);
  EXPECT_TRUE(DriveFiles(kUser, "elsewhere.pdf").empty()) << "the plain save ran the Save As branch";
  EXPECT_EQ(Requests("POST", "/drive/v2/files"), 0);
}

TEST_F(SaveTrackingMends, PathsArmedForOneDocumentNeverReachAnothersSave) {
  const std::string id = AddPdf(kUser, "a.pdf");
  HostDocument tracked = OpenChanged(id, "a.pdf");
  std::ofstream(scratch_.Sub("elsewhere.pdf"), std::ios::binary) << "%PDF-1.4 an older file of the user";
  documents().FailNextSave();
  ASSERT_FALSE(documents().SaveAs(tracked, LocalPath("elsewhere.pdf")));
  // Another document, not from Drive, is saved in place.
  std::ofstream(scratch_.Sub("local.pdf"), std::ios::binary) << "%PDF-1.4 local";
  HostDocument local = documents().Open(LocalPath("local.pdf"));
  ASSERT_NE(local, nullptr);
  ASSERT_TRUE(documents().Save(local));

  EXPECT_TRUE(DriveFiles(kUser, "elsewhere.pdf").empty());
  EXPECT_EQ(Requests("POST", "/drive/v2/files"), 0);
  EXPECT_EQ(Requests("PUT", "/upload/"), 0);
  EXPECT_EQ(emulator_->ReadFile(id), kPdfContent);
}

TEST_F(SaveTrackingMends, ASaveAsWhoseDriveSideFailsRegistersNothing) {
  struct Case {
    const char* name;
    std::string method, path;
  } cases[] = {{"the create", "POST", "/drive/v2/files"},
               {"the upload", "PUT", "/upload/drive/v2/files/"},
               {"the download", "GET", "/drive/v2/files/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDriveDocList(g_openDriveDocs);
    const std::string title = std::string("saved as ") + c.name;
    const std::string id = AddPdf(kUser, title + " original.pdf");
    HostDocument document = OpenChanged(id, title + " original.pdf");
    ASSERT_NE(document, nullptr);
    const std::u16string oldLocal = PathOf(document);
    const int noticesBefore = Noted("save failed notified");
    // The file's folder is known, as when it was opened from a listing, so the only read that follows is
    // the download of the new file.
    ASSERT_EQ(g_openDriveDocs.size(), 1u);
    g_openDriveDocs.front()->m_item->m_parentId = nf::Utf8ToUtf16(emulator_->RootFolderId(kUser));
    emulator_->ClearRequestLog();
    emulator_->FailWithStatus({c.method, c.path}, 500, "Backend Error");
    ASSERT_TRUE(documents().SaveAs(document, LocalPath(title + ".pdf")));

    EXPECT_TRUE(g_openDriveDocs.empty()) << "a record was registered";
    EXPECT_EQ(emulator_->ReadFile(id), kPdfContent);
    EXPECT_FALSE(Exists(oldLocal)) << "the pre-Save-As copy was protected";
    EXPECT_EQ(nf::test::ReadWholeFile(scratch_.Sub(title + ".pdf")), kChanged);
    const bool driveHasTheSave = std::string(c.name) == "the download";
    EXPECT_EQ(Noted("save failed notified") - noticesBefore, driveHasTheSave ? 0 : 1);
    EXPECT_EQ(Requests("GET", "/drive/v2/files/" + id), 0) << "the original Drive file was fetched";
    // A new file whose contents never arrived goes to the trash again.
    EXPECT_EQ(DriveFiles(kUser, title + ".pdf").size(), driveHasTheSave ? 1u : 0u)
        << "an empty new file was left on Drive";
    ASSERT_TRUE(documents().Close(document));
  }
}

// Each request of the save-back (token, item read, upload) dispatches one waiting message at its start.
void AtRequest(nf::host::HostDocuments& documents, int request, std::function<void()> action) {
  if (request <= 1) {
    documents.PostUserAction(std::move(action));
    return;
  }
  documents.PostUserAction([&documents, request, action] { AtRequest(documents, request - 1, action); });
}

// The close waits for the save-back: the saved file still reaches Drive, then the copy and its record go.
TEST_F(SaveTrackingMends, ACloseWhileTheSaveBackRunsDoesNotPullTheRecordFromUnderIt) {
  for (int request = 1; request <= 3; ++request) {
    SCOPED_TRACE("closed at request " + std::to_string(request));
    const std::string title = "closed" + std::to_string(request) + ".pdf";
    const std::string id = AddPdf(kUser, title);
    HostDocument document = OpenChanged(id, title);
    ASSERT_NE(document, nullptr);
    const std::u16string local = PathOf(document);
    AtRequest(documents(), request, [this, document] { EXPECT_TRUE(documents().Close(document)); });
    ASSERT_TRUE(documents().Save(document));

    EXPECT_FALSE(documents().IsOpen(document));
    EXPECT_EQ(emulator_->ReadFile(id), kChanged);
    EXPECT_TRUE(g_openDriveDocs.empty());
    EXPECT_FALSE(Exists(local));
    // A closed document hears nothing more.
    EXPECT_EQ(Noted("save failed notified"), 0);
    EXPECT_EQ(documents().Misuses(), 0);
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(SaveTrackingMends, AReopenWhileTheSaveBackUploadsKeepsOneRecord) {
  const std::string id = AddPdf(kUser, "a.pdf");
  HostDocument document = OpenChanged(id, "a.pdf");
  std::ofstream(scratch_.Sub("other.pdf"), std::ios::binary) << "%PDF-1.4 other";
  documents().PostUserAction([&] { ASSERT_NE(documents().Open(LocalPath("other.pdf")), nullptr); });
  ASSERT_TRUE(documents().Save(document));
  EXPECT_EQ(emulator_->ReadFile(id), kChanged);
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  EXPECT_EQ(g_openDriveDocs.front()->m_document, document);
  EXPECT_EQ(documents().OpenDocuments().size(), 2u);
}

TEST_F(SaveTrackingMends, AFileSharedByAnotherOwnerIsSavedUnderTheAccountThatOpenedIt) {
  nf::emu::FileOptions shared;
  shared.sharedWith = {kUser};
  const std::string id = AddPdf(kOther, "shared.pdf", kPdfContent, shared);
  HostDocument document = OpenChanged(id, "shared.pdf");
  ASSERT_NE(document, nullptr);
  emulator_->ClearRequestLog();
  ASSERT_TRUE(documents().Save(document)) << "the save was vetoed: the owner's sign-in was looked up";

  EXPECT_EQ(Noted("save refused notified"), 0);
  for (const std::string& box : Boxes()) EXPECT_EQ(box.find("You do not have access"), std::string::npos);
  // The save went to Drive with the opening account's token (the emulator lets only owners write).
  EXPECT_EQ(Requests("PUT", "/upload/drive/v2/files/" + id), 1);
}

TEST_F(SaveTrackingMends, DriveNotGettingTheSaveIsAlwaysToldToTheHost) {
  struct Case {
    const char* name;
    std::function<void(const std::string& id)> arrange;
  } cases[] = {
      {"the data-protection plug-in refuses",
       [this](const std::string&) { host().plugins().edp().uploadAllowed = false; }},
      {"the new file beside a Google document cannot be made",
       [this](const std::string& id) {
         ASSERT_TRUE(emulator_->SetMimeType(id, "application/vnd.google-apps.document", "converted"));
         emulator_->FailWithStatus({"POST", "/drive/v2/files"}, 500, "Backend Error");
       }},
      {"the upload fails",
       [this](const std::string&) { emulator_->FailWithStatus({"PUT", "/upload/"}, 503, "Unavailable"); }},
      {"the token refresh fails",
       [this](const std::string&) { emulator_->FailWithStatus({"POST", "/oauth2/v3/token"}, 500, "Backend Error"); }},
  };
  // The data-protection plug-in is seen only when published before the module starts.
  host().Stop();
  host_.reset();
  MakeHost(options_);
  host().plugins().InstallEdpPlugin({});
  ASSERT_TRUE(host().Start());
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host().plugins().edp().uploadAllowed = true;
    const std::string title = "told" + std::to_string(++round) + ".pdf";
    const std::string id = AddPdf(kUser, title);
    HostDocument document = OpenChanged(id, title);
    ASSERT_NE(document, nullptr);
    const int before = Noted("save failed notified");
    c.arrange(id);
    ASSERT_TRUE(documents().Save(document));
    EXPECT_EQ(Noted("save failed notified"), before + 1);
    EXPECT_EQ(emulator_->ReadFile(id).value_or(""), kPdfContent);
    // The local file keeps the user's save.
    EXPECT_EQ(nf::test::ReadWholeFile(U8(PathOf(document))), kChanged);
    ASSERT_TRUE(documents().Close(document));
  }
}

TEST_F(SaveTrackingMends, TheSaveBacksItemReadCarriesTheTokenInTheHeader) {
  const std::string id = AddPdf(kUser, "a.pdf");
  HostDocument document = OpenChanged(id, "a.pdf");
  emulator_->ClearRequestLog();
  ASSERT_TRUE(documents().Save(document));
  int reads = 0;
  for (const auto& request : emulator_->RequestLog()) {
    EXPECT_EQ(request.query.find("access_token"), std::string::npos) << request.path << "?" << request.query;
    if (request.method == "GET" && request.path == "/drive/v2/files/" + id) ++reads;
  }
  EXPECT_EQ(reads, 1);
}

TEST_F(SaveTrackingMends, TheSaveAsFindsTheTrackedCopyWhateverTheCaseOfItsPath) {
  const std::string id = AddPdf(kUser, "a.pdf");
  HostDocument document = OpenChanged(id, "a.pdf");
  ASSERT_EQ(g_openDriveDocs.size(), 1u);
  // The record was made with the path as the download named it; the host reports it in other letters.
  std::u16string& recorded = g_openDriveDocs.front()->m_localPath;
  for (char16_t& c : recorded) c = static_cast<char16_t>(std::toupper(c));
  ASSERT_TRUE(documents().SaveAs(document, LocalPath("b.pdf")));
  EXPECT_EQ(DriveFiles(kUser, "b.pdf").size(), 1u);
}

TEST_F(SaveTrackingMends, AnUploadCutInTheMiddleLeavesTheDriveFileAsItWas) {
  // Every send of the upload (a request sent again included) meets the fault.
  constexpr int kEverySend = 5;
  struct Case {
    const char* name;
    std::function<void(const nf::emu::FaultMatch&)> fault;
  } cases[] = {
      {"FIN", [this](const nf::emu::FaultMatch& m) { emulator_->DropAfterBodyBytes(m, 100000, kEverySend); }},
      {"RST", [this](const nf::emu::FaultMatch& m) { emulator_->ResetAfterBodyBytes(m, 100000, kEverySend); }},
      {"closed", [this](const nf::emu::FaultMatch& m) { emulator_->CloseBeforeAnswer(m, kEverySend); }},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string title = "big" + std::to_string(++round) + ".pdf";
    const std::string id = AddPdf(kUser, title, Pattern(300000));
    const nf::emu::FileInfo before = *emulator_->GetFile(id);
    const std::string sha = emulator_->FileSha256(id);
    HostDocument document = OpenChanged(id, title, Pattern(400000));
    ASSERT_NE(document, nullptr);
    c.fault({"PUT", "/upload/drive/v2/files/" + id});
    ASSERT_TRUE(documents().Save(document));
    EXPECT_EQ(emulator_->FileSha256(id), sha);
    EXPECT_EQ(emulator_->GetFile(id)->size, before.size);
    EXPECT_EQ(emulator_->GetFile(id)->version, before.version);
    EXPECT_EQ(Noted("save failed notified"), round);
    EXPECT_EQ(nf::test::ReadWholeFile(U8(PathOf(document))), Pattern(400000));
    ASSERT_TRUE(documents().Close(document));
  }
}

}  // namespace
