// What the Save As road needs of Drive: files of each kind made in a folder, new content sent onto an
// existing file, a Google file made from an upload exporting that upload, two files of one title side by
// side, and the two oddities tests set up (a selfLink on another host, a file turned Google-native).
#include "tests/unit/emulator/emulator_fixture.h"

namespace nf::test {
namespace {

// Exercises the emulator's Drive endpoints over HTTP as one user and checks the outcome both in
// the answers and in the emulator's own store. A file comes into being either through Create,
// which posts metadata without content, or straight through the emulator's Add methods, which skip
// HTTP. Content then arrives by a PUT to the upload route and is read back with ReadFile or an
// export. Ids tie these steps together: the tests build later paths and lookups from the id that
// came back, not from the title.
class SaveAsDrive : public EmulatorContract {
 protected:
  static std::string Root() { return emulator_->RootFolderId(kAda); }
  // The three arguments go into the JSON text unescaped, so they must hold no quotes or
  // backslashes.
  std::string Create(const std::string& title, const std::string& mimeType, const std::string& parent) {
    auto created = Post(emu::kApiHost, "/drive/v2/files",
                        "{\"title\": \"" + title + "\", \"mimeType\": \"" + mimeType + "\", \"parents\": [{\"id\": \"" +
                            parent + "\"}]}",
                        "application/json; charset=UTF-8", Bearer(AdaToken()));
    // A missing answer and a status other than 200 both become an empty id, which callers test
    // before they put it into a path.
    if (!created || created->status != 200) return "";
    return Json(created->body).Text("id");
  }
};

TEST_F(SaveAsDrive, EachKindIsMadeInItsFolderAndAnUploadReplacesContentDateSizeAndChecksum) {
  const std::string folder = emulator_->AddFolder(kAda, Root(), "Out");
  const std::string kinds[] = {"application/pdf", "application/vnd.google-apps.document",
                               "application/vnd.google-apps.spreadsheet", "application/vnd.google-apps.presentation"};
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    const std::string id = Create("Made", kind, folder);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(emulator_->GetFile(id));
    EXPECT_EQ(emulator_->GetFile(id)->mimeType, kind);
    EXPECT_EQ(emulator_->GetFile(id)->parents, std::vector<std::string>{folder});
  }

  emu::FileOptions old;
  // A date years back makes sure that the stamp set by the upload differs from it.
  old.modifiedDate = "2020-01-01T00:00:00.000Z";
  const std::string pdf = emulator_->AddFile(kAda, folder, "a.pdf", "application/pdf", "%PDF-1.4 old", old);
  auto uploaded = Put(emu::kApiHost, "/upload/drive/v2/files/" + pdf + "?uploadType=media", "%PDF-1.4 newer",
                      Bearer(AdaToken()));
  ASSERT_TRUE(uploaded);
  ASSERT_EQ(uploaded->status, 200) << uploaded->body;
  // 9 characters of "%PDF-1.4 " and 5 of "newer" make 14; the old content was 12 long, so the size
  // tells them apart.
  EXPECT_EQ(Json(uploaded->body).Text("fileSize"), "14");
  EXPECT_EQ(Json(uploaded->body).Text("md5Checksum"), emu::BytesContent("%PDF-1.4 newer")->Md5Hex());
  EXPECT_NE(Json(uploaded->body).Text("modifiedDate"), "2020-01-01T00:00:00.000Z");
  EXPECT_EQ(emulator_->ReadFile(pdf), "%PDF-1.4 newer");
}

TEST_F(SaveAsDrive, AGoogleFileMadeFromAnUploadedPdfExportsThatPdf) {
  const std::string doc = Create("Report", "application/vnd.google-apps.document", Root());
  ASSERT_FALSE(doc.empty());
  auto uploaded =
      Put(emu::kApiHost, "/upload/drive/v2/files/" + doc + "?uploadType=media", "%PDF-1.4 report", Bearer(AdaToken()));
  ASSERT_TRUE(uploaded);
  ASSERT_EQ(uploaded->status, 200);
  // The upload must leave the Google type in place; the PDF is held behind it and comes out
  // through the export.
  EXPECT_EQ(emulator_->GetFile(doc)->mimeType, "application/vnd.google-apps.document");
  auto exported = Get(emu::kApiHost, "/drive/v2/files/" + doc + "/export?mimeType=application/pdf", Bearer(AdaToken()));
  ASSERT_TRUE(exported);
  EXPECT_EQ(exported->status, 200);
  EXPECT_EQ(exported->body, "%PDF-1.4 report");

  // A PDF turned into a Google document on Drive exports what it held.
  const std::string turned = emulator_->AddFile(kAda, Root(), "t.pdf", "application/pdf", "%PDF-1.4 turned");
  // This changes the type directly in the store, with no upload in between, so the export has to
  // find the bytes given to AddFile.
  ASSERT_TRUE(emulator_->SetMimeType(turned, "application/vnd.google-apps.document"));
  auto again = Get(emu::kApiHost, "/drive/v2/files/" + turned + "/export?mimeType=application/pdf", Bearer(AdaToken()));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->body, "%PDF-1.4 turned");
}

TEST_F(SaveAsDrive, TwoFilesOfOneTitleAndASelfLinkOnAnotherHost) {
  const std::string folder = emulator_->AddFolder(kAda, Root(), "Twins");
  const std::string first = emulator_->AddFile(kAda, folder, "same.pdf", "application/pdf", "%PDF one");
  const std::string second = emulator_->AddFile(kAda, folder, "same.pdf", "application/pdf", "%PDF two");
  EXPECT_NE(first, second);
  // Two children show that the second file was added beside the first and did not replace it.
  EXPECT_EQ(emulator_->Children(folder).size(), 2u);
  ASSERT_TRUE(emulator_->SetSelfLink(first, "https://elsewhere.example/drive/v2/files/" + first));
  auto item = Get(emu::kApiHost, "/drive/v2/files/" + first, Bearer(AdaToken()));
  ASSERT_TRUE(item);
  EXPECT_EQ(Json(item->body).Text("selfLink"), "https://elsewhere.example/drive/v2/files/" + first);
  // The second file is the control: the link set on the first must not spread to another file.
  auto other = Get(emu::kApiHost, "/drive/v2/files/" + second, Bearer(AdaToken()));
  ASSERT_TRUE(other);
  EXPECT_EQ(Json(other->body).Text("selfLink"), "https://www.googleapis.com/drive/v2/files/" + second);
}

}  // namespace
}  // namespace nf::test
