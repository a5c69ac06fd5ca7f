/*
 * Checks what the Drive emulator answers over HTTP and what it stores or logs meanwhile. A test
 * usually seeds items directly through emulator_, sends requests with Get, Post or Put, and reads
 * the JSON answer by dotted paths such as parents.0.id. The token travels either as the
 * access_token parameter or as a bearer header, and both forms are used. emulator_ is static and
 * so not tied to one test object, which is why tests that count log entries clear the log first.
 */
#include <set>

#include "tests/unit/emulator/emulator_fixture.h"

namespace nf::test {
namespace {

class Drive : public EmulatorContract {
 protected:
  static std::string Root() { return emulator_->RootFolderId(kAda); }
  // The first listing page as the module asks for it, with the blanks escaped as WinHTTP sends them.
  static std::string FirstPageTarget(const std::string& folderId, const std::string& token) {
    // The plus signs already stand for blanks and are left alone. Only the two literal blanks,
    // before +trashed and before +displayName, are escaped below.
    std::string target = "/drive/v2/files/?fields=nextLink,+items(id,+title,+etag,+parents(+id),+labels(+hidden, +trashed),"
           "+owners(+emailAddress, +displayName),+selfLink,+mimeType,+createdDate,+modifiedDate,+modifiedByMeDate,"
           "+fileSize)&q=%27" + folderId + "%27+in+parents+and+trashed+%3D+false&maxResults=1000"
           "&orderBy=title_natural&access_token=" + token;
    // The search resumes at the replaced position, where the text is now %20 and holds no blank,
    // so the loop moves on and ends.
    for (size_t at = target.find(' '); at != std::string::npos; at = target.find(' ', at)) target.replace(at, 1, "%20");
    return target;
  }
};

TEST_F(Drive, ListingOf2500ItemsComesInThreePagesWithoutTheTrash) {
  std::string folder = emulator_->AddFolder(kAda, Root(), "Many");
  for (int i = 1; i <= 2500; ++i) emulator_->AddFile(kAda, folder, "doc " + std::to_string(i) + ".pdf", "application/pdf", "x");
  emu::FileOptions trashed;
  // By its title this item would sort before doc 1.pdf, so if the query let it through it would
  // show up at index 0 as well as in the total.
  trashed.trashed = true;
  emulator_->AddFile(kAda, folder, "doc 0 (deleted).pdf", "application/pdf", "x", trashed);

  std::string token = AdaToken();
  std::string target = FirstPageTarget(folder, token);
  std::vector<size_t> pageSizes;
  std::vector<std::string> titles;
  // Three pages are expected. The bound of five ends the loop if nextLink should never run out.
  for (int page = 0; page < 5 && !target.empty(); ++page) {
    auto res = Get(emu::kApiHost, target);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    Json json(res->body);
    const cJSON* items = json.At("items");
    pageSizes.push_back(static_cast<size_t>(cJSON_GetArraySize(items)));
    const cJSON* item = nullptr;
    // The title points into the parsed answer, which is gone after this page, so it is copied into
    // a string here.
    cJSON_ArrayForEach(item, items) titles.push_back(cJSON_GetObjectItem(item, "title")->valuestring);
    std::string next = json.Text("nextLink");
    target.clear();
    if (!next.empty()) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // The question mark in the prefix also makes it valid to append the token with an ampersand.
      ASSERT_EQ(next.rfind("https://www.googleapis.com/drive/v2/files?", 0), 0u) << next;
      EXPECT_EQ(next.find("access_token"), std::string::npos);
      // The module follows nextLink with its token appended.
      target = next.substr(std::string("https://www.googleapis.com").size()) + "&access_token=" + token;
    }
  }
  EXPECT_EQ(pageSizes, (std::vector<size_t>{1000, 1000, 500}));
  ASSERT_EQ(titles.size(), 2500u);
  // The total alone would miss an item listed on two pages while another is left out.
  EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), 2500u);
  // In natural order document n is at index n - 1. Plain string order would put doc 10.pdf at
  // index 1, directly after doc 1.pdf.
  EXPECT_EQ(titles[0], "doc 1.pdf");
  EXPECT_EQ(titles[9], "doc 10.pdf");  // natural order across the pages
  EXPECT_EQ(titles[2499], "doc 2500.pdf");
}

TEST_F(Drive, FileResourceCarriesWhatTheModuleReads) {
  emu::FileOptions dated;
  // A fixed date lets the answer be compared exactly, down to the milliseconds.
  dated.modifiedDate = "2024-01-15T10:30:00.000Z";
  std::string id = emulator_->AddFile(kAda, Root(), "Report.pdf", "application/pdf", std::string(1234, 'r'), dated);
  auto res = Get(emu::kApiHost, "/drive/v2/files/" + id + "?access_token=" + AdaToken());
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  Json json(res->body);
  EXPECT_EQ(json.Text("id"), id);
  EXPECT_EQ(json.Text("title"), "Report.pdf");
  EXPECT_EQ(json.Text("mimeType"), "application/pdf");
  EXPECT_EQ(json.Text("selfLink"), "https://www.googleapis.com/drive/v2/files/" + id);
  EXPECT_EQ(json.Text("modifiedDate"), "2024-01-15T10:30:00.000Z");
  EXPECT_EQ(json.Text("fileSize"), "1234");
  // Only its presence is checked, as the value is up to the emulator.
  EXPECT_FALSE(json.Text("etag").empty());
  EXPECT_EQ(json.Text("parents.0.id"), Root());
  EXPECT_TRUE(cJSON_IsFalse(json.At("labels.trashed")));
  EXPECT_TRUE(cJSON_IsFalse(json.At("labels.hidden")));
  EXPECT_EQ(json.Text("owners.0.emailAddress"), kAda);
  EXPECT_EQ(json.Text("owners.0.displayName"), "Ada Lovelace");

  auto root = Get(emu::kApiHost, "/drive/v2/files/root?access_token=" + AdaToken());
  ASSERT_TRUE(root);
  // The alias root is resolved: both the id and the link carry the real folder id.
  EXPECT_EQ(Json(root->body).Text("id"), Root());
  EXPECT_EQ(Json(root->body).Text("selfLink"), "https://www.googleapis.com/drive/v2/files/" + Root());

  auto about = Get(emu::kApiHost, "/drive/v2/about?access_token=" + AdaToken());
  ASSERT_TRUE(about);
  EXPECT_EQ(Json(about->body).Text("user.emailAddress"), kAda);
  EXPECT_EQ(Json(about->body).Text("user.displayName"), "Ada Lovelace");

  // Another account's file does not exist for Ada.
  std::string bobs = emulator_->AddFile(kBob, emulator_->RootFolderId(kBob), "secret.pdf", "application/pdf", "b");
  auto other = Get(emu::kApiHost, "/drive/v2/files/" + bobs + "?access_token=" + AdaToken());
  ASSERT_TRUE(other);
  // The status is 404 and not 403, so the answer does not tell Ada that the id exists.
  EXPECT_EQ(other->status, 404);
  EXPECT_EQ(Json(other->body).Text("error.errors.0.reason"), "notFound");
}

TEST_F(Drive, CreateUploadAndDownload) {
  std::string folder = emulator_->AddFolder(kAda, Root(), "Uploads");
  // Creating sends only the metadata. The content follows in a separate PUT to the id returned
  // here.
  auto created = Post(emu::kApiHost, "/drive/v2/files",
                      "{\"title\": \"New.pdf\", \"mimeType\": \"application/pdf\", \"parents\": [{\"id\": \"" + folder + "\"}]}",
                      "application/json; charset=UTF-8", Bearer(AdaToken()));
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 200) << created->body;
  std::string id = Json(created->body).Text("id");
  // Stops the test before the next line dereferences the result.
  ASSERT_TRUE(emulator_->GetFile(id));
  EXPECT_EQ(emulator_->GetFile(id)->parents, std::vector<std::string>{folder});

  auto uploaded = Put(emu::kApiHost, "/upload/drive/v2/files/" + id + "?uploadType=media", "%PDF-1.4 new", Bearer(AdaToken()));
  ASSERT_TRUE(uploaded);
  EXPECT_EQ(uploaded->status, 200) << uploaded->body;
  EXPECT_EQ(emulator_->ReadFile(id), "%PDF-1.4 new");
  // The same request without uploadType is refused, and the content stored before must survive it.
  auto wrongType = Put(emu::kApiHost, "/upload/drive/v2/files/" + id, "other", Bearer(AdaToken()));
  ASSERT_TRUE(wrongType);
  EXPECT_EQ(wrongType->status, 400);
  EXPECT_EQ(emulator_->ReadFile(id), "%PDF-1.4 new");

  auto media = Get(emu::kApiHost, "/drive/v2/files/" + id + "?alt=media", Bearer(AdaToken()));
  ASSERT_TRUE(media);
  EXPECT_EQ(media->status, 200);
  EXPECT_EQ(media->body, "%PDF-1.4 new");
  EXPECT_EQ(media->get_header_value("Content-Length"), "12");

  // A parent that does not exist is an error. The file is not quietly placed in the root folder
  // instead.
  auto missingParent = Post(emu::kApiHost, "/drive/v2/files", "{\"title\": \"x\", \"parents\": [{\"id\": \"nope\"}]}",
                            "application/json", Bearer(AdaToken()));
  ASSERT_TRUE(missingParent);
  EXPECT_EQ(missingParent->status, 404);
}

TEST_F(Drive, GoogleDocumentsExportToPdfButDoNotDownload) {
  std::string doc = emulator_->AddFile(kAda, Root(), "Notes", "application/vnd.google-apps.document", "");
  // The size of 11 MiB is there to exceed the export limit. Pattern content avoids building such a
  // string in the test.
  std::string huge = emulator_->AddPatternFile(kAda, Root(), "Huge", "application/vnd.google-apps.spreadsheet",
                                               11 * 1024 * 1024, 1);
  std::string pdf = emulator_->AddFile(kAda, Root(), "a.pdf", "application/pdf", "%PDF");
  struct Case {
    std::string target;
    int status;
    std::string reason;
  } cases[] = {
      {"/drive/v2/files/" + doc + "?alt=media", 403, "fileNotDownloadable"},
      {"/drive/v2/files/" + doc + "/export?mimeType=application/pdf", 200, ""},
      {"/drive/v2/files/" + huge + "/export?mimeType=application/pdf", 403, "exportSizeLimitExceeded"},
      {"/drive/v2/files/" + pdf + "/export?mimeType=application/pdf", 403, "fileNotExportable"},
  };
  for (const Case& c : cases) {
    // The targets already carry a query, so the token is appended with an ampersand.
    auto res = Get(emu::kApiHost, c.target + "&access_token=" + AdaToken());
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, c.status) << c.target;
    // An empty reason marks the row that succeeds. The document has no content, yet its export
    // must have both a PDF header and an end marker.
    if (c.reason.empty()) {
      EXPECT_EQ(res->get_header_value("Content-Type"), "application/pdf");
      EXPECT_EQ(res->body.rfind("%PDF-", 0), 0u);
      EXPECT_NE(res->body.find("%%EOF"), std::string::npos);
    } else {
      EXPECT_EQ(Json(res->body).Text("error.errors.0.reason"), c.reason) << c.target;
    }
  }
}

TEST_F(Drive, FaultsAreBoundedAndCounted) {
  // The last argument bounds the fault: two requests fail and the third gets the real answer. The
  // hit count therefore stops at 2.
  int fault = emulator_->FailWithStatus({"GET", "/drive/v2/about"}, 503, "backendError", 2);
  std::vector<int> statuses;
  for (int i = 0; i < 3; ++i) {
    auto res = Get(emu::kApiHost, "/drive/v2/about", Bearer(AdaToken()));
    ASSERT_TRUE(res);
    statuses.push_back(res->status);
  }
  EXPECT_EQ(statuses, (std::vector<int>{503, 503, 200}));
  EXPECT_EQ(emulator_->FaultHits(fault), 2);
}

TEST_F(Drive, RequestLogKeepsNoSecrets) {
  emulator_->ClearRequestLog();
  // The code and the token are obtained without adding to the log, which holds just the three
  // requests sent below.
  std::string code = emulator_->IssueAuthCode(kAda, Reader().clientId);
  std::string token = AdaToken();
  Post(emu::kApiHost, "/oauth2/v3/token?code=" + emu::PercentEncode(code) + "&client_id=" + Reader().clientId + "&client_secret=" +
                          Reader().secret + "&redirect_uri=" + Reader().redirectUris[0] + "&grant_type=authorization_code",
       "", "application/x-www-form-urlencoded");
  Get(emu::kApiHost, "/drive/v2/about?access_token=" + token);
  Get(emu::kApiHost, "/drive/v2/about", Bearer(token));
  std::vector<emu::LoggedRequest> log = emulator_->RequestLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].path, "/oauth2/v3/token");
  EXPECT_EQ(log[0].status, 200);
  EXPECT_EQ(log[1].status, 200);
  // The name of the header is kept in the log, though its value is not.
  EXPECT_NE(std::find(log[2].headerNames.begin(), log[2].headerNames.end(), "Authorization"), log[2].headerNames.end());
  for (const emu::LoggedRequest& entry : log) {
    // Joined into one text, so a single search covers all the logged parts.
    std::string all = entry.method + entry.host + entry.path + entry.query;
    for (const std::string& name : entry.headerNames) all += name;
    // The code is looked for in both forms, because the query carries it percent-encoded.
    for (const std::string& secret : {code, emu::PercentEncode(code), token, Reader().secret}) {
      EXPECT_EQ(all.find(secret), std::string::npos) << all;
    }
  }
  // The parameter stays visible with its value replaced, so the log still shows how the request
  // was authorised.
  EXPECT_NE(log[1].query.find("access_token=REDACTED"), std::string::npos);
}

// A long run keeps the latest requests in order and counts them all, rather than every entry.
TEST_F(Drive, RequestLogKeepsTheLatestRequestsAndCountsAll) {
  emulator_->ClearRequestLog();
  const std::string token = AdaToken();
  // 40 more than the log can hold, so the requests n=0 to n=39 have to be dropped.
  const size_t requests = emu::DriveEmulator::kRequestLogLimit + 40;
  for (size_t i = 0; i < requests; ++i) {
    auto res = Get(emu::kApiHost, "/drive/v2/about?n=" + std::to_string(i), Bearer(token));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
  }
  std::vector<emu::LoggedRequest> log = emulator_->RequestLog();
  EXPECT_EQ(emulator_->RequestCount(), requests);
  ASSERT_EQ(log.size(), emu::DriveEmulator::kRequestLogLimit);
  for (size_t i = 0; i < log.size(); ++i) {
    // The first entry kept is n=40, and the numbers then rise by one without a gap.
    ASSERT_EQ(log[i].query, "n=" + std::to_string(requests - log.size() + i));
  }
  // Clearing resets the total as well as the entries.
  emulator_->ClearRequestLog();
  EXPECT_EQ(emulator_->RequestCount(), 0u);
  EXPECT_TRUE(emulator_->RequestLog().empty());
}

TEST_F(Drive, AFileSharedWithAnAccountIsReadByItsIdAndNamesItsOwner) {
  emu::FileOptions shared;
  shared.sharedWith = {kAda};
  const std::string bobRoot = emulator_->RootFolderId(kBob);
  const std::string id = emulator_->AddFile(kBob, bobRoot, "shared.pdf", "application/pdf", "%PDF shared", shared);
  // The same owner and folder, but without the share, so the 404 below can only come from the
  // missing share.
  const std::string notShared = emulator_->AddFile(kBob, bobRoot, "private.pdf", "application/pdf", "%PDF");
  const httplib::Headers ada = Bearer(AdaToken());

  auto item = Get(emu::kApiHost, "/drive/v2/files/" + id, ada);
  ASSERT_TRUE(item);
  ASSERT_EQ(item->status, 200) << item->body;
  EXPECT_EQ(Json(item->body).Text("owners.0.emailAddress"), kBob);
  auto media = Get(emu::kApiHost, "/drive/v2/files/" + id + "?alt=media", ada);
  ASSERT_TRUE(media);
  EXPECT_EQ(media->body, "%PDF shared");
  auto refused = Get(emu::kApiHost, "/drive/v2/files/" + notShared, ada);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 404);
  // It stays in its owner's drive: the account does not list it, nor may it change it.
  for (const auto& child : emulator_->Children(emulator_->RootFolderId(kAda))) EXPECT_NE(child.id, id);
  auto upload = Put(emu::kApiHost, "/upload/drive/v2/files/" + id + "?uploadType=media", "%PDF changed", ada);
  ASSERT_TRUE(upload);
  // Sharing gives read access only. A write is answered as if the item did not exist, although the
  // same account has just read it.
  EXPECT_EQ(upload->status, 404);

  // An item of a shared drive names no owner at all.
  emu::FileOptions sharedDrive;
  sharedDrive.sharedWith = {kAda};
  // Ada still needs the share to read the item. This option only takes the owner out of the
  // answer.
  sharedDrive.noOwner = true;
  const std::string unowned = emulator_->AddFile(kBob, bobRoot, "team.pdf", "application/pdf", "%PDF team", sharedDrive);
  auto team = Get(emu::kApiHost, "/drive/v2/files/" + unowned, ada);
  ASSERT_TRUE(team);
  ASSERT_EQ(team->status, 200) << team->body;
  // The raw text is searched, as the key itself must be absent and not merely hold an empty list.
  EXPECT_EQ(team->body.find("\"owners\""), std::string::npos) << team->body;
  EXPECT_EQ(team->body.find("\"ownerNames\""), std::string::npos) << team->body;
}

}  // namespace
}  // namespace nf::test
