// The OAuth and Drive commands against the emulator over HTTPS.
#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_commands.h"
#include "cloud/drive/folder_listing.h"
#include "cloud/http/http_url.h"
#include "core/lifecycle/app.h"
#include "emulator/incoming.h"
#include "platform/base/utf.h"
#include "tests/support/debug_output.h"
#include "tests/support/emulator/request_log.h"
#include "tests/support/in_process/emulator_linked_module_test.h"
#include "tests/support/message_boxes.h"

namespace {

using nf::test::EmulatorLinkedModuleTest;
using nf::test::HasHeader;
using nf::test::LastDebugLine;
using nf::test::MessageBoxCount;
using nf::test::MessageBoxText;
using ::testing::StartsWith;

std::string U8(const std::u16string& s) { return nf::Utf16ToUtf8(s); }

// Makes options for a file that already lies in the trash when it is added; the other options keep
// their defaults.
nf::emu::FileOptions Trashed() {
  nf::emu::FileOptions options;
  options.trashed = true;
  return options;
}

// No token, code or secret is ever part of a request line.
void ExpectNoSecretsInRequestLines(const std::vector<nf::emu::LoggedRequest>& log) {
  // Searches the query alone, since form fields travel in the body and the access token in a
  // header. The equals sign in "code=" keeps other words that contain code from matching.
  for (const auto& request : log) {
    for (const char* key : {"access_token", "refresh_token", "client_secret", "code="}) {
      EXPECT_EQ(request.query.find(key), std::string::npos) << request.path << "?" << request.query;
    }
  }
}

// Runs a whole sign-in in order: the code yields tokens, the refresh token yields a new access
// token, and that one reads the root folder and the account's address. The log checks at the end
// rely on this order.
TEST_F(EmulatorLinkedModuleTest, CodeExchangeRefreshRootAndAccount) {
  std::string code = emulator_->IssueAuthCode(kUser, ClientId(), nf::Utf16ToUtf8(theApp.m_signInRelayUrl));
  COAuthTokenSet tokens;
  // As the redirect address holds it.
  ASSERT_EQ(ExchangeAuthorizationCode(nf::Utf8ToUtf16(nf::emu::PercentEncode(code)), tokens), 1);
  EXPECT_FALSE(tokens.m_accessToken.empty());
  EXPECT_FALSE(tokens.m_refreshToken.empty());
  EXPECT_EQ(tokens.m_tokenType, u"Bearer");

  COAuthTokenSet refreshed;
  // A refresh fills in the access token but leaves this field alone, so the caller's long-lived
  // token is not lost. The marker text would reveal a clearing or an overwrite.
  refreshed.m_refreshToken = u"kept as the caller put it";
  ASSERT_EQ(RefreshAccessToken(tokens.m_refreshToken, refreshed), 1);
  EXPECT_FALSE(refreshed.m_accessToken.empty());
  EXPECT_EQ(refreshed.m_refreshToken, u"kept as the caller put it");

  CDriveFileFields root;
  ASSERT_EQ(GetRootFolder(refreshed.m_accessToken, root), 1);
  EXPECT_EQ(U8(root.m_id), emulator_->RootFolderId(kUser));
  EXPECT_EQ(root.m_selfLink, u"https://www.googleapis.com/drive/v2/files/" + root.m_id);
  std::u16string email;
  ASSERT_EQ(GetAccountEmail(refreshed.m_accessToken, email), 1);
  EXPECT_EQ(email, u"ann@example.com");

  auto log = emulator_->RequestLog();
  // The size is asserted before the log is indexed. Entry 0 is the code exchange and entry 2 the
  // root request, the first that has to carry the access token in a header.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].path, "/oauth2/v3/token");
  EXPECT_GT(log[0].bodyLength, 0u);
  EXPECT_TRUE(HasHeader(log[2], "Authorization"));
  ExpectNoSecretsInRequestLines(log);
  EXPECT_TRUE(host().driver().messageBoxes().empty());
}

TEST_F(EmulatorLinkedModuleTest, RevokedRefreshTokenShowsTheMessageAndKeepsTheOldAccessToken) {
  nf::emu::TokenPair pair = emulator_->IssueTokens(kUser, ClientId());
  emulator_->RevokeToken(pair.refreshToken);
  COAuthTokenSet tokens;
  // A recognisable old value, so that the check after the failed refresh can tell "left alone"
  // from "cleared".
  tokens.m_accessToken = u"previous";
  // The result 0 means failure, against 1 for the successful calls in the test above.
  EXPECT_EQ(RefreshAccessToken(nf::Utf8ToUtf16(pair.refreshToken), tokens), 0);
  EXPECT_EQ(tokens.m_accessToken, u"previous");
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_THAT(MessageBoxText(host(), 0), StartsWith("Could not connect to the server."));
}

// Keeps two outcomes apart: m_failed says that no usable item came back, m_deleted that the item
// is gone or in the trash. A 404 sets both, a trashed item only m_deleted, and an answer that is
// not an item only m_failed.
TEST_F(EmulatorLinkedModuleTest, ItemRequestsFor404TrashAndAnswersWithoutAnId) {
  std::u16string token = SignInDirectly();
  std::string root = emulator_->RootFolderId(kUser);
  std::string trashed = emulator_->AddFile(kUser, root, "old.pdf", "application/pdf", "x", Trashed());

  CHttpUrl missingUrl(kGoogleAddresses.Item(u"does-not-exist").c_str());
  CGoogleDocsGetSubDirInfoCmd missing(&missingUrl, token);
  missing.Execute();
  EXPECT_TRUE(missing.m_failed);
  EXPECT_TRUE(missing.m_item.m_deleted);

  CHttpUrl trashUrl(kGoogleAddresses.Item(nf::Utf8ToUtf16(trashed)).c_str());
  CGoogleDocsGetSubDirInfoCmd inTrash(&trashUrl, token);
  inTrash.Execute();
  EXPECT_FALSE(inTrash.Failed());
  EXPECT_TRUE(inTrash.m_item.m_deleted);

  // An answer that is not an item fails the command like a missing item, but marks nothing deleted.
  for (const char* body : {"{}", R"({"id":""})", R"({"id":7,"title":"x.pdf"})"}) {
    SCOPED_TRACE(body);
    // The prepared answer replaces the reply of the same address that has just reported a trashed
    // item, so the different outcome comes from the body alone. The bodies have no id, an empty id
    // and an id that is a number.
    emulator_->AnswerWithBody({"GET", "/drive/v2/files/" + trashed}, 200, body);
    CGoogleDocsGetSubDirInfoCmd empty(&trashUrl, token);
    empty.Execute();
    EXPECT_TRUE(empty.m_failed);
    EXPECT_FALSE(empty.m_item.m_deleted);
  }
  // Unlike a failed token refresh, none of these outcomes may interrupt the user with a message.
  EXPECT_TRUE(host().driver().messageBoxes().empty());
}

// With 1000 items a page, 2500 files come as 1000, 1000 and 500, which makes three requests. The
// trashed file added last must not be counted, because the query asks for trashed = false.
TEST_F(EmulatorLinkedModuleTest, ListingOf2500ItemsComesInThreePages) {
  std::u16string token = SignInDirectly();
  std::string folder = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Many");
  for (int i = 0; i < 2500; ++i) emulator_->AddFile(kUser, folder, "f" + std::to_string(i) + ".pdf", "application/pdf", "");
  emulator_->AddFile(kUser, folder, "gone.pdf", "application/pdf", "", Trashed());
  // Emptied after the set-up, so that entry 0 is the first page and the count of three covers the
  // paging alone.
  emulator_->ClearRequestLog();
  DriveFolderCache cache;
  ASSERT_TRUE(FetchFolderPages(nf::Utf8ToUtf16(folder), token, cache));
  EXPECT_EQ(cache[nf::Utf8ToUtf16(folder)].size(), 2500u);
  auto log = emulator_->RequestLog();
  ASSERT_EQ(log.size(), 3u);
  // The field list's blanks travel escaped; the rest of the first page's query as built.
  EXPECT_EQ(log[0].path, "/drive/v2/files/");
  EXPECT_EQ(log[0].query,
            "fields=nextLink,+items(id,+title,+etag,+parents(+id),+labels(+hidden,%20+trashed),+owners(+emailAddress,"
            "%20+displayName),+selfLink,+mimeType,+createdDate,+modifiedDate,+modifiedByMeDate,+fileSize)&q=%27" +
                folder + "%27+in+parents+and+trashed+%3D+false&maxResults=1000&orderBy=title_natural");
  ExpectNoSecretsInRequestLines(log);
}

TEST_F(EmulatorLinkedModuleTest, ANextLinkThatComesBackStopsThePagingAsFailed) {
  std::u16string token = SignInDirectly();
  std::string folder = emulator_->AddFolder(kUser, emulator_->RootFolderId(kUser), "Loop");
  std::string page = R"({"items":[],"nextLink":"https://www.googleapis.com/drive/v2/files/?pageToken=same"})";
  // The prepared page holds a link that leads to the same page again. The first request yields the
  // link with pageToken=same; following it yields that link once more, and the paging has to stop
  // there, after two hits. Without such a check the loop would go on for as long as the page kept
  // coming.
  int fault = emulator_->AnswerWithBody({"GET", "/drive/v2/files/"}, 200, page, "application/json", 10);
  DriveFolderCache cache;
  EXPECT_FALSE(FetchFolderPages(nf::Utf8ToUtf16(folder), token, cache));
  EXPECT_EQ(emulator_->FaultHits(fault), 2);
  ASSERT_EQ(MessageBoxCount(host()), 1u);
  EXPECT_THAT(MessageBoxText(host(), 0), StartsWith("Could not connect to the server."));
}

TEST_F(EmulatorLinkedModuleTest, AnHtmlPageInsteadOfJsonFailsTheCommandOnce) {
  std::u16string token = SignInDirectly();
  // The status is 200, so the failure has to come from parsing the body and not from the status
  // code.
  emulator_->AnswerWithBody({"GET", "/drive/v2/about"}, 200, "<html><body>Service unavailable</body></html>",
                            "text/html");
  std::u16string email = u"unchanged";
  EXPECT_EQ(GetAccountEmail(token, email), 0);
  EXPECT_EQ(email, u"unchanged");
  EXPECT_EQ(MessageBoxCount(host()), 1u);
  // The diagnostic line quotes the start of the text that could not be parsed, here the page's
  // first tag.
  EXPECT_THAT(LastDebugLine(host()), StartsWith("Error before: [<html>"));
}

TEST_F(EmulatorLinkedModuleTest, APageThatEchoesTheRequestLeavesNoTokenInTheDiagnostics) {
  std::u16string token = SignInDirectly();
  // Echoes both tokens, the access token behind "Bearer" and the refresh token as a form field, so
  // that replacing just one of them would not pass.
  std::string page = "<html><pre>GET /drive/v2/about\r\nAuthorization: Bearer " + U8(token) + "\r\n</pre>" +
                     "<p>refresh_token=" + U8(theApp.m_tokens.m_refreshToken) + "</p></html>";
  emulator_->AnswerWithBody({"GET", "/drive/v2/about"}, 200, page, "text/html");
  std::u16string email;
  EXPECT_EQ(GetAccountEmail(token, email), 0);
  std::string line = LastDebugLine(host());
  EXPECT_EQ(line.rfind("Error before: [<html>", 0), 0u);
  EXPECT_EQ(line.find(U8(token)), std::string::npos);
  EXPECT_EQ(line.find(U8(theApp.m_tokens.m_refreshToken)), std::string::npos);
  // The text around the token stays readable, so the line still shows what kind of page came back.
  EXPECT_NE(line.find("Bearer REDACTED"), std::string::npos);
}

TEST_F(EmulatorLinkedModuleTest, TheTokenGoesOnlyToTheDriveApi) {
  std::u16string token = SignInDirectly();
  emulator_->ClearRequestLog();
  // Each address departs from the Drive API's origin in one part: the host, the scheme or the
  // port. The path looks right in all three, so the decision has to rest on the whole origin.
  for (const char16_t* address : {u"https://evil.example.com/drive/v2/files/x", u"http://www.googleapis.com/drive/v2/files/x",
                                  u"https://www.googleapis.com:8443/drive/v2/files/x"}) {
    CHttpUrl url(address);
    CGoogleDocsGetSubDircetoryCmd page(&url, token);
    DriveFolderCache cache;
    // The command fills a cache that belongs to its caller, so the pointer is set before Execute
    // and the cache must live until that returns.
    page.m_folderCache = &cache;
    page.Execute();
    EXPECT_TRUE(page.m_failed) << U8(address);
  }
  // An empty log shows that the command failed before sending anything, not because of an answer.
  EXPECT_TRUE(emulator_->RequestLog().empty());
}

TEST_F(EmulatorLinkedModuleTest, CreateFileSendsTitleTypeAndParent) {
  std::u16string token = SignInDirectly();
  std::string root = emulator_->RootFolderId(kUser);
  CHttpUrl url(kGoogleAddresses.Files().c_str());
  // The second argument is the kind of file, not a token. Kind 0 leaves the choice of MIME type to
  // the title, and the ending .ppdf gives application/octet-stream.
  CGoogleDocsCreateFileCmd create(&url, 0);
  create.m_title = u"Report.ppdf";
  create.m_parentId = nf::Utf8ToUtf16(root);
  create.Execute();
  ASSERT_FALSE(create.Failed());
  // The file is read back from the emulator by the id in the answer, so the checks see what
  // arrived there and not just what the command holds.
  auto file = emulator_->GetFile(U8(create.GetFileId()));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->title, "Report.ppdf");
  EXPECT_EQ(file->mimeType, "application/octet-stream");
  EXPECT_EQ(file->parents, std::vector<std::string>{root});
}

}  // namespace
