// The upload endpoints (media and multipart, insert and update), files.update, and md5Checksum and
// version as a save-back compares them.
#include <chrono>
#include <functional>
#include <thread>

#include "tests/unit/emulator/emulator_fixture.h"

namespace nf::test {
namespace {

// Sends uploads and metadata changes to the emulator over HTTP and compares the answers with what
// is stored afterwards. MultipartBody and MultipartType share this boundary and have to be used
// together, while Pattern supplies repeatable bytes for the larger bodies. The Uploads fixture
// makes a new folder before each test, so a count of its children covers that test's files alone.
// Tests of refused or broken requests then read content and version back, because a failed upload
// must change neither.
constexpr const char* kBoundary = "emu_boundary_42";

// The metadata part comes first and the media part second. The line end written before a boundary
// belongs to the boundary, not to the part: with media "body\n" and "\n" as line end, the text
// holds "body\n\n--" and the stored content must still be "body\n". The media is not checked, so
// it must not contain the boundary line itself.
std::string MultipartBody(const std::string& metadata, const std::string& mediaType, const std::string& media,
                          const std::string& lineEnd = "\r\n") {
  return std::string("--") + kBoundary + lineEnd + "Content-Type: application/json; charset=UTF-8" + lineEnd + lineEnd +
         metadata + lineEnd + "--" + kBoundary + lineEnd + "Content-Type: " + mediaType + lineEnd + lineEnd + media +
         lineEnd + "--" + kBoundary + "--" + lineEnd;
}

std::string MultipartType() { return std::string("multipart/related; boundary=") + kBoundary; }

// Filling starts at offset 0, so the result equals the content of an AddPatternFile file of the
// same size and seed.
std::string Pattern(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  emu::FillPattern(seed, 0, bytes.data(), size);
  return bytes;
}

class Uploads : public EmulatorContract {
 protected:
  // The counter is static because the test framework builds a new fixture object for each test; as
  // a plain member it would start over and give every folder the same title.
  void SetUp() override {
    folder_ = emulator_->AddFolder(kAda, emulator_->RootFolderId(kAda), "Uploads " + std::to_string(++round_));
  }
  static httplib::Result PostUpload(const std::string& query, const std::string& body, const std::string& type) {
    return Post(emu::kApiHost, "/upload/drive/v2/files?" + query, body, type, Bearer(AdaToken()));
  }
  // An empty query leaves a bare "?" at the end of the path, which is how a test sends an upload
  // without an upload type.
  static httplib::Result PutUpload(const std::string& id, const std::string& query, const std::string& body,
                                   const std::string& type = "application/octet-stream") {
    return Put(emu::kApiHost, "/upload/drive/v2/files/" + id + "?" + query, body, Bearer(AdaToken()), type);
  }
  // Asks in a request of its own, so a test sees what was stored and not just what the upload's
  // answer said. With no answer at all it parses an empty string.
  static Json Metadata(const std::string& id) {
    auto res = Get(emu::kApiHost, "/drive/v2/files/" + id, Bearer(AdaToken()));
    return Json(res ? res->body : "");
  }
  // The version travels as text. Text without a number gives 0, so a check for at least 1 also
  // shows that a version was there.
  static long long Version(const Json& file) { return std::atoll(file.Text("version").c_str()); }
  // A fragment, not a whole object: the caller supplies the braces and the comma before it.
  std::string Parents() const { return "\"parents\": [{\"id\": \"" + folder_ + "\"}]"; }
  static int round_;
  std::string folder_;
};
int Uploads::round_ = 0;

TEST_F(Uploads, EveryUploadRouteStoresTheContentAndMetadata) {
  std::string existing = emulator_->AddFile(kAda, folder_, "old.pdf", "application/pdf", "%PDF-old");
  std::string existing2 = emulator_->AddFile(kAda, folder_, "old2.pdf", "application/pdf", "%PDF-old2");
  // The requests are held as functions and sent in the loop, one after the other. They refer to
  // the two existing ids by reference, which works because the array lives no longer than those.
  struct Case {
    const char* name;
    std::function<httplib::Result()> send;
    std::string content, title, mimeType;
  } cases[] = {
      {"media insert", [&] { return PostUpload("uploadType=media", "plain bytes", "text/plain; charset=UTF-8"); },
       "plain bytes", "Untitled", "text/plain"},
      {"multipart insert",
       [&] {
         // The media has a CRLF inside, which must survive as content: 8 bytes, the 2 of the line
         // break and 1 more give a size of 11.
         return PostUpload("uploadType=multipart",
                           MultipartBody("{\"title\": \"Report.pdf\", " + Parents() + "}", "application/pdf", "%PDF-1.7\r\nx"),
                           MultipartType());
       },
       "%PDF-1.7\r\nx", "Report.pdf", "application/pdf"},
      {"multipart insert, type from metadata, LF lines",
       [&] {
         // Metadata and media part name different types here, and the one in the metadata wins.
         return PostUpload("uploadType=multipart",
                           MultipartBody("{\"title\": \"n\", \"mimeType\": \"application/x-n\"}", "text/plain", "body\n", "\n"),
                           MultipartType());
       },
       "body\n", "n", "application/x-n"},
      {"multipart update",
       [&] { return PutUpload(existing, "uploadType=multipart", MultipartBody("{\"title\": \"renamed.pdf\"}", "application/pdf", "%PDF-new"), MultipartType()); },
       "%PDF-new", "renamed.pdf", "application/pdf"},
      {"media update", [&] { return PutUpload(existing2, "uploadType=media", "%PDF-media"); },
       "%PDF-media", "old2.pdf", "application/pdf"},
  };
  for (const Case& c : cases) {
    auto res = c.send();
    ASSERT_TRUE(res) << c.name;
    ASSERT_EQ(res->status, 200) << c.name << "\n" << res->body;
    Json json(res->body);
    std::string id = json.Text("id");
    EXPECT_EQ(emulator_->ReadFile(id), c.content) << c.name;
    EXPECT_EQ(json.Text("title"), c.title) << c.name;
    // The media insert loses its charset parameter, and the media update stays application/pdf
    // although PutUpload sends application/octet-stream by default.
    EXPECT_EQ(json.Text("mimeType"), c.mimeType) << c.name;
    EXPECT_EQ(json.Text("fileSize"), std::to_string(c.content.size())) << c.name;
    EXPECT_EQ(json.Text("md5Checksum"), Md5Of(c.content)) << c.name;
    // The media insert and the LF insert name no parent and must be given one all the same. It is
    // not this test's folder, which is why the count below is 3 and not 5.
    EXPECT_FALSE(json.Text("parents.0.id").empty()) << c.name;
  }
  // An update that says nothing about parents must not move the file.
  EXPECT_EQ(emulator_->GetFile(existing)->parents, std::vector<std::string>{folder_});
  EXPECT_EQ(emulator_->Children(folder_).size(), 3u);  // the two updated files and the multipart insert
}

TEST_F(Uploads, BrokenMultipartBodiesAreRefusedAndStoreNothing) {
  std::string id = emulator_->AddFile(kAda, folder_, "keep.pdf", "application/pdf", "%PDF-keep");
  // Written by hand because MultipartBody puts out two parts in every case; here the closing
  // boundary follows the metadata directly.
  std::string onePart = std::string("--") + kBoundary + "\r\nContent-Type: application/json\r\n\r\n{}\r\n--" + kBoundary + "--\r\n";
  // The cut-off case drops the last 30 characters: 23 for the closing boundary with its line ends,
  // the 6 media bytes and the line feed before them. The second part is thus begun but never
  // ended.
  std::string good = MultipartBody("{}", "application/pdf", "%PDF-x");
  struct Case {
    const char* name;
    std::string body, type;
    std::string reason, message;
  } cases[] = {
      {"not multipart", good, "application/json", "badRequest", "Invalid multipart request with 0 mime parts."},
      {"no boundary", good, "multipart/related", "badRequest", "Invalid multipart request with 0 mime parts."},
      {"other boundary", good, "multipart/related; boundary=other", "badRequest", "Invalid multipart request with 0 mime parts."},
      {"one part", onePart, MultipartType(), "badRequest", "Invalid multipart request with 1 mime parts."},
      {"cut off", good.substr(0, good.size() - 30), MultipartType(), "badRequest", "Malformed multipart body."},
      {"metadata not JSON", MultipartBody("title=x", "application/pdf", "%PDF-x"), MultipartType(), "parseError", "Parse Error"},
  };
  for (const Case& c : cases) {
    // Insert and update must refuse a bad body with the same status, reason and message. The
    // updates all aim at one file, whose content and version are checked after the loop.
    for (bool insert : {true, false}) {
      auto res = insert ? PostUpload("uploadType=multipart", c.body, c.type) : PutUpload(id, "uploadType=multipart", c.body, c.type);
      ASSERT_TRUE(res) << c.name;
      EXPECT_EQ(res->status, 400) << c.name;
      EXPECT_EQ(Json(res->body).Text("error.errors.0.reason"), c.reason) << c.name;
      EXPECT_EQ(Json(res->body).Text("error.message"), c.message) << c.name;
    }
  }
  EXPECT_EQ(emulator_->ReadFile(id), "%PDF-keep");
  // A newly added file has version 1, so this shows that none of the refused updates was counted
  // as a change.
  EXPECT_EQ(emulator_->GetFile(id)->version, 1u);
  EXPECT_EQ(emulator_->Children(folder_).size(), 1u);
}

// What a save-back compares: every upload changes md5Checksum and every change raises version.
TEST_F(Uploads, ChecksumFollowsTheContentAndVersionGrowsOnEveryChange) {
  std::string id = emulator_->AddFile(kAda, folder_, "doc.pdf", "application/pdf", "%PDF-1");
  Json first = Metadata(id);
  EXPECT_EQ(first.Text("md5Checksum"), Md5Of("%PDF-1"));
  long long version = Version(first);
  EXPECT_GE(version, 1);

  // The order matters, as all the changes act on one file. The rename sets the title checked at
  // the end, which the empty metadata of the last upload must not clear, and that last upload goes
  // to a file already in the trash.
  std::vector<std::function<httplib::Result()>> changes = {
      [&] { return PutUpload(id, "uploadType=media", "%PDF-2"); },
      [&] { return PutUpload(id, "uploadType=media", "%PDF-2"); },  // the same bytes again: a new version all the same
      [&] { return Put(emu::kApiHost, "/drive/v2/files/" + id, "{\"title\": \"doc2.pdf\"}", Bearer(AdaToken()), "application/json"); },
      [&] { return Patch(emu::kApiHost, "/drive/v2/files/" + id, "{\"labels\": {\"trashed\": true}}", "application/json", Bearer(AdaToken())); },
      [&] { return PutUpload(id, "uploadType=multipart", MultipartBody("{}", "application/pdf", "%PDF-3"), MultipartType()); },
  };
  std::vector<std::string> checksums;
  for (auto& change : changes) {
    auto res = change();
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    Json answer(res->body);
    Json stored = Metadata(id);
    // The version has to grow, but by how much is left open. The variable moves along with each
    // change, so every step is measured against the one before it.
    EXPECT_GT(Version(answer), version);
    // The answer must describe the state after the change, so a read that follows at once has to
    // agree with it.
    EXPECT_EQ(Version(stored), Version(answer));
    EXPECT_EQ(stored.Text("md5Checksum"), answer.Text("md5Checksum"));
    version = Version(answer);
    checksums.push_back(answer.Text("md5Checksum"));
  }
  // The rename and the move to the trash leave the content alone, so the checksum of "%PDF-2"
  // stands four times before the last upload replaces it.
  EXPECT_EQ(checksums, (std::vector<std::string>{Md5Of("%PDF-2"), Md5Of("%PDF-2"), Md5Of("%PDF-2"), Md5Of("%PDF-2"),
                                                  Md5Of("%PDF-3")}));
  EXPECT_EQ(Metadata(id).Text("title"), "doc2.pdf");
  EXPECT_TRUE(emulator_->GetFile(id)->trashed);
  // A change made directly in the store, without a request, has to raise the version too.
  ASSERT_TRUE(emulator_->SetTrashed(id, false));
  EXPECT_GT(Version(Metadata(id)), version);

  // Folders and Google documents have a version but no checksum.
  for (const std::string& other : {folder_, emulator_->AddFile(kAda, folder_, "Sheet", "application/vnd.google-apps.spreadsheet", "")}) {
    Json json = Metadata(other);
    EXPECT_FALSE(json.Text("version").empty()) << other;
    // Comparing with null asks for the field to be absent, not merely empty.
    EXPECT_EQ(json.At("md5Checksum"), nullptr) << other;
  }
}

// Large bodies, as a benchmark moves them: byte for byte both ways, the checksum worked out on the way in
// or afterwards, and the connection good for the next request.
TEST_F(Uploads, LargeBodiesArriveWholeOnAConnectionThatStaysUsable) {
  // 9449529 bytes is an odd number, so a transfer in blocks of 2, 4 or more kilobytes ends with a
  // partly filled one.
  const std::string big = Pattern(9 * 1024 * 1024 + 12345, 7);
  std::string id = emulator_->AddFile(kAda, folder_, "big.bin", "application/octet-stream", "");
  // One client sends all the requests of this test. On a kept connection, body bytes left unread
  // would be taken for the start of the next request.
  auto client = NewClient();
  httplib::Headers headers = Bearer(AdaToken());
  // The client is used directly, without the Put and Get helpers that take a host, so the header
  // has to be added by hand.
  headers.emplace("Host", emu::kApiHost);
  // The second query asks for the id alone, so its answer has no need of a checksum; the GET that
  // follows must still find the right one.
  for (const char* query : {"uploadType=media", "uploadType=media&fields=id"}) {
    auto put = client->Put(("/upload/drive/v2/files/" + id + "?" + query).c_str(), headers, big, "application/octet-stream");
    ASSERT_TRUE(put) << query;
    ASSERT_EQ(put->status, 200) << query;
    EXPECT_EQ(emulator_->ReadFile(id), big) << query;
    auto meta = client->Get(("/drive/v2/files/" + id + "?fields=md5Checksum,fileSize").c_str(), headers);
    ASSERT_TRUE(meta) << query;
    EXPECT_EQ(Json(meta->body).Text("md5Checksum"), Md5Of(big)) << query;
    EXPECT_EQ(Json(meta->body).Text("fileSize"), std::to_string(big.size())) << query;
  }
  auto media = client->Get(("/drive/v2/files/" + id + "?alt=media").c_str(), headers);
  ASSERT_TRUE(media);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two bodies of 9 MB.
  EXPECT_TRUE(media->body == big);

  // Size and seed are those of the uploaded body, so the same bytes and the same checksum are
  // expected.
  std::string pattern = emulator_->AddPatternFile(kAda, folder_, "p.bin", "application/octet-stream", big.size(), 7);
  auto patternMedia = client->Get(("/drive/v2/files/" + pattern + "?alt=media").c_str(), headers);
  ASSERT_TRUE(patternMedia);
  EXPECT_TRUE(patternMedia->body == big);
  auto patternMeta = client->Get(("/drive/v2/files/" + pattern + "?fields=md5Checksum").c_str(), headers);
  ASSERT_TRUE(patternMeta);
  EXPECT_EQ(Json(patternMeta->body).Text("md5Checksum"), Md5Of(big));

  std::string multipart = MultipartBody("{\"title\": \"big2.bin\"}", "application/octet-stream", big);
  auto inserted = client->Post("/upload/drive/v2/files?uploadType=multipart", headers, multipart, MultipartType().c_str());
  ASSERT_TRUE(inserted);
  ASSERT_EQ(inserted->status, 200);
  EXPECT_EQ(Json(inserted->body).Text("md5Checksum"), Md5Of(big));
  EXPECT_TRUE(emulator_->ReadFile(Json(inserted->body).Text("id")) == big);
}

// An upload whose body breaks off stores nothing: the file keeps its content and version.
TEST_F(Uploads, CutUploadStoresNothing) {
  std::string id = emulator_->AddFile(kAda, folder_, "keep.bin", "application/octet-stream", "kept");
  httplib::Headers headers = Bearer(AdaToken());
  headers.emplace("Host", emu::kApiHost);
  const size_t announced = 4 * 1024 * 1024;
  const std::string half(announced / 2, 'h');
  // Taken before the upload starts; read later, it could already include the request that the loop
  // below waits for.
  uint64_t before = emulator_->RequestCount();
  // The length announced is 4 MiB, but the provider writes 2 MiB on its first call. On the next
  // call the offset is no longer 0, so it returns false and the client gives up the request.
  auto res = NewClient()->Put(
      ("/upload/drive/v2/files/" + id + "?uploadType=media").c_str(), headers, announced,
      [&](size_t offset, size_t, httplib::DataSink& sink) { return offset == 0 && sink.write(half.data(), half.size()); },
      "application/octet-stream");
  EXPECT_FALSE(res && res->status == 200);
  // The emulator's side ends when it sees the connection close.
  for (int i = 0; i < 500 && emulator_->RequestCount() == before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Exactly one more request means that the last log entry, read next, is the cut upload.
  ASSERT_EQ(emulator_->RequestCount(), before + 1);
  EXPECT_EQ(emulator_->RequestLog().back().status, 400);
  EXPECT_EQ(emulator_->ReadFile(id), "kept");
  EXPECT_EQ(emulator_->GetFile(id)->version, 1u);
}

// A fault on an upload is all or nothing: a drop or reset cuts the body (not the answer), and whatever
// breaks, the file keeps its content, size, checksum and version.
TEST_F(Uploads, AFaultedUploadLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void(const emu::FaultMatch&)> fault;
  } cases[] = {
      {"FIN in the body", [](const emu::FaultMatch& m) { emulator_->DropAfterBodyBytes(m, 100000); }},
      {"RST in the body", [](const emu::FaultMatch& m) { emulator_->ResetAfterBodyBytes(m, 100000); }},
      {"FIN after a small body", [](const emu::FaultMatch& m) { emulator_->DropAfterBodyBytes(m, 1 << 30); }},
      {"closed before the answer", [](const emu::FaultMatch& m) { emulator_->CloseBeforeAnswer(m); }},
      {"a server error", [](const emu::FaultMatch& m) { emulator_->FailWithStatus(m, 500, "Backend Error"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own file and the fault matches that file's path, so a fault left over from
    // one case cannot hit the next.
    std::string id = emulator_->AddFile(kAda, folder_, std::string(c.name) + ".pdf", "application/pdf", "%PDF-old");
    const Json before = Metadata(id);
    // The fault matches PUT alone, so the metadata read after the upload is not disturbed by it.
    c.fault({"PUT", "/upload/drive/v2/files/" + id});
    // Of these 300000 bytes the first two faults let 100000 through. The limit of 1 << 30 in the
    // third lies far beyond the body, so it is not reached while the body is being sent.
    auto res = PutUpload(id, "uploadType=media", Pattern(300000, 7));
    // No answer and an answer with an error status both count as failure, since some of the faults
    // end the connection and one returns a 500.
    EXPECT_FALSE(res && res->status == 200);
    EXPECT_EQ(emulator_->ReadFile(id), "%PDF-old");
    const Json after = Metadata(id);
    EXPECT_EQ(after.Text("fileSize"), before.Text("fileSize"));
    EXPECT_EQ(after.Text("md5Checksum"), before.Text("md5Checksum"));
    EXPECT_EQ(Version(after), Version(before));
  }
}

TEST_F(Uploads, UpdateRoutesRefuseWhatGoogleRefuses) {
  std::string id = emulator_->AddFile(kAda, folder_, "f.pdf", "application/pdf", "%PDF");
  // The cases cover two routes: uploads, and plain metadata updates without content. Status and
  // reason are both compared, because several refusals share the status 400.
  struct Case {
    const char* name;
    std::function<httplib::Result()> send;
    int status;
    std::string reason;
  } cases[] = {
      {"upload type missing", [&] { return PutUpload(id, "", "x"); }, 400, "invalid"},
      {"resumable is not served", [&] { return PostUpload("uploadType=resumable", "x", "text/plain"); }, 400, "invalid"},
      {"content for a folder", [&] { return PutUpload(folder_, "uploadType=media", "x"); }, 400, "badContent"},
      {"unknown file", [&] { return PutUpload("nope", "uploadType=media", "x"); }, 404, "notFound"},
      {"insert by PUT", [&] { return Put(emu::kApiHost, "/upload/drive/v2/files?uploadType=media", "x", Bearer(AdaToken())); }, 405, "methodNotAllowed"},
      {"metadata not JSON", [&] { return Put(emu::kApiHost, "/drive/v2/files/" + id, "title=x", Bearer(AdaToken()), "application/json"); }, 400, "parseError"},
      {"unknown parent", [&] { return Put(emu::kApiHost, "/drive/v2/files/" + id, "{\"parents\": [{\"id\": \"nope\"}]}", Bearer(AdaToken()), "application/json"); }, 404, "notFound"},
  };
  for (const Case& c : cases) {
    auto res = c.send();
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
    EXPECT_EQ(Json(res->body).Text("error.errors.0.reason"), c.reason) << c.name;
  }
  EXPECT_EQ(emulator_->ReadFile(id), "%PDF");
  // Refused metadata updates must not count as changes either, so the version is still the one the
  // file was added with.
  EXPECT_EQ(emulator_->GetFile(id)->version, 1u);
}

}  // namespace
}  // namespace nf::test
