// Parsing Google's answers into records, without the network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "cloud/drive/drive_commands.h"
#include "cloud/drive/drive_date.h"
#include "core/lifecycle/app.h"
#include "platform/base/utf.h"
#include "tests/support/debug_output.h"
#include "tests/support/in_process/linked_module_test.h"

namespace {

using nf::test::LastDebugLine;
using nf::test::LinkedModuleTest;
using ::testing::HasSubstr;
using ::testing::Not;

std::u16string U(const std::string& s) { return nf::Utf8ToUtf16(s); }

// Builds an item with the id "id-" plus its title, the parent P and one owner. The extra text goes
// in just before the closing brace, so it has to begin with a comma. Title and MIME type are
// inserted as they are, so they may not contain quotes or backslashes.
std::string ItemJson(const std::string& title, const std::string& mime, const std::string& extra = "") {
  return R"({"id":"id-)" + title + R"(","title":")" + title + R"(","mimeType":")" + mime +
         R"(","parents":[{"id":"P"}],"owners":[{"emailAddress":"o@x.com","displayName":"O"}],"selfLink":"https://www.googleapis.com/drive/v2/files/id-)" +
         title + R"(")" + extra + "}";
}

// Parses one item without sending a request, which is why the address is null and the token empty.
// The check is an EXPECT because a fatal assertion of GoogleTest cannot be used in a function that
// returns a value.
CDriveItem SingleItem(const std::string& json) {
  CGoogleDocsGetSubDirInfoCmd command(nullptr, u"");
  EXPECT_TRUE(command.ParseResponse(U(json)));
  return command.m_item;
}

// Wraps the items in a page and parses it into a cache keyed by parent id. The cache is declared
// before the command that points to it, so it outlives the command.
DriveFolderCache Listing(const std::string& itemsJson) {
  DriveFolderCache cache;
  CGoogleDocsGetSubDircetoryCmd command(nullptr, u"");
  command.m_folderCache = &cache;
  EXPECT_TRUE(command.ParseResponse(U(R"({"items":[)" + itemsJson + "]}")));
  return cache;
}

// Each item is read both from a listing and by itself, because the rules differ: "scan" with
// application/pdf but no ending gets 0 in a listing and 13 as a single item. Endings ignore case,
// as Report.PDF shows. The second dot in a.b.ppdf leaves it with type 0, while plain.ppdf gets 13.
TEST_F(LinkedModuleTest, TypeRulesOfItems) {
  StartModule();
  struct Case {
    std::string title, mime;
    int32_t listedType;
    bool listedOpenable;
    int32_t singleType;
  };
  const Case cases[] = {
      {"Report.PDF", "application/octet-stream", 13, true, 13},
      {"scan", "application/pdf", 0, false, 13},
      {"a.b.ppdf", "application/octet-stream", 0, false, 0},
      {"plain.ppdf", "application/octet-stream", 13, true, 13},
      {"notes.txt", "text/plain", 2, true, 2},
      {"Notes", "application/vnd.google-apps.document", 16, true, 16},
      {"Sheet", "application/vnd.google-apps.spreadsheet", 17, true, 17},
      {"Deck", "application/vnd.google-apps.presentation", 18, true, 18},
      {"Folder", "application/vnd.google-apps.folder", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    DriveFolderCache cache = Listing(ItemJson(c.title, c.mime));
    // front() needs at least one item, so the size is asserted before it is used.
    ASSERT_EQ(cache[u"P"].size(), 1u);
    const CDriveItem& listed = cache[u"P"].front();
    EXPECT_EQ(listed.m_typeCode, c.listedType);
    EXPECT_EQ(listed.m_openable, c.listedOpenable);
    EXPECT_EQ(SingleItem(ItemJson(c.title, c.mime)).m_typeCode, c.singleType);
  }
  // Type 0 does not mean that nothing is known of an item: the title with two dots is still marked
  // as a PPDF file, and a folder is told by its flag and not by its type code.
  EXPECT_TRUE(Listing(ItemJson("a.b.ppdf", "x"))[u"P"].front().m_isPpdf);
  EXPECT_TRUE(Listing(ItemJson("Folder", "application/vnd.google-apps.folder"))[u"P"].front().m_isFolder);
}

TEST_F(LinkedModuleTest, ListingDropsTrashedAndShortcutNamedGoogleFiles) {
  StartModule();
  // Three of the five items stay. A Google document titled Notes.gdoc is dropped, but a second dot
  // in the title, or an ordinary MIME type, keeps an item. "hidden" set to true drops an item if
  // it stands alone; with an explicit "trashed" of false beside it, the item stays.
  DriveFolderCache cache = Listing(
      ItemJson("Notes.gdoc", "application/vnd.google-apps.document") + "," +
      ItemJson("Notes.old.gdoc", "application/vnd.google-apps.document") + "," +
      ItemJson("hidden", "text/plain", R"(,"labels":{"hidden":true})") + "," +
      ItemJson("shown", "text/plain", R"(,"labels":{"hidden":true,"trashed":false})") + "," +
      ItemJson("plain.gdoc", "text/plain"));
  std::vector<std::u16string> titles;
  for (const CDriveItem& item : cache[u"P"]) titles.push_back(item.m_title);
  // The comparison includes the order: the items that are kept follow the order of the answer.
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Notes.old.gdoc", u"shown", u"plain.gdoc"}));
}

TEST_F(LinkedModuleTest, ItemFieldsOwnersParentsAndSizes) {
  StartModule();
  // The size arrives as a JSON string, and 3000000000 is above 2147483647, the largest signed
  // 32-bit number, so it would not survive a pass through such an integer.
  CDriveItem big = SingleItem(ItemJson("big.pdf", "application/pdf", R"(,"fileSize":"3000000000")"));
  EXPECT_EQ(big.m_size, 3000000000.0);
  EXPECT_EQ(big.m_ownerEmail, u"o@x.com");
  EXPECT_EQ(big.m_parentId, u"");  // a single item keeps the caller's parent
  EXPECT_FALSE(big.m_noParent);
  // The owner list is present but empty and the parents are missing altogether. Both are accepted,
  // and the missing parents set m_noParent.
  CDriveItem orphan = SingleItem(R"({"id":"x","title":"t.pdf","owners":[],"labels":{"trashed":true}})");
  EXPECT_TRUE(orphan.m_noParent);
  EXPECT_TRUE(orphan.m_ownerEmail.empty());
  EXPECT_TRUE(orphan.m_deleted);  // a trashed item read by id comes back marked
  // Parent ids differ by case, unlike the keys of the answer: a and c go under Q, b under q, and
  // d, which names no parent, under the empty id.
  DriveFolderCache cache = Listing(R"({"id":"a","title":"a.pdf","parents":[{"id":"Q"}]},)"
                                   R"({"id":"b","title":"b.pdf","parents":[{"id":"q"}]},)"
                                   R"({"id":"c","title":"c.pdf","parents":[{"id":"Q"}]},)"
                                   R"({"id":"d","title":"d.pdf"})");
  EXPECT_EQ(cache[u"Q"].size(), 2u);
  EXPECT_EQ(cache[u"q"].size(), 1u);
  EXPECT_EQ(cache[u""].size(), 1u);
  EXPECT_EQ(cache[u"Q"].back().m_id, u"c");
}

// Keys are matched as the parser's own lookup matches them: ignoring ASCII case, the first in the
// answer's order winning; values of the wrong kind read as nothing.
TEST_F(LinkedModuleTest, ItemKeysIgnoreCaseAndTheFirstMatchWins) {
  StartModule();
  // Dates are converted to local time, so the zone is fixed while the test runs. tzset makes the C
  // library take up the changed variable.
  setenv("TZ", "UTC", 1);
  tzset();
  // In the first item the keys that come first win over their twins, so it becomes a folder titled
  // first.txt with the id A. The second item has a number as its title, a null MIME type and an
  // empty parent id, and so lands under the empty id without a title.
  DriveFolderCache cache = Listing(
      R"({"Title":"first.txt","title":"second.pdf","ID":"A","id":"B","MimeType":"application/vnd.google-apps.folder",)"
      R"("mimeType":"text/plain","PARENTS":[{"Id":"P"}],"FileSize":"12","MODIFIEDDATE":"2024-01-15T10:30:00.000Z",)"
      R"("SelfLink":"s","Owners":[{"EMAILADDRESS":"o@x.com"}],"Labels":{"HIDDEN":false}},)"
      R"({"id":"C","title":7,"mimeType":null,"parents":[{"id":""}]})");
  ASSERT_EQ(cache[u"P"].size(), 1u);
  const CDriveItem& item = cache[u"P"].front();
  EXPECT_EQ(item.m_title, u"first.txt");
  EXPECT_EQ(item.m_id, u"A");
  EXPECT_TRUE(item.m_isFolder);
  // The title notes.txt has type 2 in the test of type rules, but this .txt title belongs to a
  // folder, whose code stays 0.
  EXPECT_EQ(item.m_typeCode, 0);
  EXPECT_EQ(item.m_size, 12.0);
  EXPECT_EQ(item.m_selfLink, u"s");
  EXPECT_EQ(item.m_ownerEmail, u"o@x.com");
  EXPECT_EQ(item.m_modified.GetStatus(), COleDateTime::valid);
  EXPECT_DOUBLE_EQ(item.m_modified.m_dt, ParseDriveDate(u"2024-01-15T10:30:00.000Z").m_dt);
  ASSERT_EQ(cache[u""].size(), 1u);
  const CDriveItem& odd = cache[u""].front();
  EXPECT_TRUE(odd.m_title.empty());
  EXPECT_TRUE(odd.m_noParent);
  EXPECT_FALSE(odd.m_isFolder);
  // This item has no modifiedDate, and its date has to be marked invalid instead of passing for a
  // real one.
  EXPECT_EQ(odd.m_modified.GetStatus(), COleDateTime::invalid);
  // The variable belongs to the whole process, so it is removed again before other tests run.
  unsetenv("TZ");
  tzset();
}

// Every string value still comes back through the host, but through the answer's own two host strings,
// made once and destroyed with it, not a pair a value.
TEST_F(LinkedModuleTest, ListingPageReadsItsValuesThroughTheAnswersTwoHostStrings) {
  StartModule();
  const std::string items = ItemJson("a.pdf", "application/pdf") + "," + ItemJson("b.txt", "text/plain") + "," +
                            ItemJson("c", "application/vnd.google-apps.folder");
  const std::u16string page = U(R"({"nextLink":"https://next","items":[)" + items + "]}");
  nf::host::StringHandles& strings = host().strings();
  nf::host::ServiceRegistry& services = host().services();
  // The counters are read before parsing and compared as differences, since starting the module
  // may already have moved them.
  const uint64_t made = strings.Created();
  const int misuses = strings.Misuses();
  const uint64_t setChars = services.LookupCount(17, 53);
  const uint64_t toWide = services.LookupCount(17, 43);
  const uint64_t getChars = services.LookupCount(18, 42);
  DriveFolderCache cache;
  CGoogleDocsGetSubDircetoryCmd command(nullptr, u"");
  command.m_folderCache = &cache;
  ASSERT_TRUE(command.ParseResponse(page));
  ASSERT_EQ(cache[u"P"].size(), 3u);
  EXPECT_EQ(command.m_nextLink, u"https://next");
  // Two strings serve the whole page; with a pair for each of its 19 values it would be 38.
  EXPECT_EQ(strings.Created() - made, 2u);
  // The command is still alive here, so the host strings must have gone with the parsed answer and
  // not wait for the command's end.
  EXPECT_EQ(strings.LiveByteCount() + strings.LiveWideCount(), 0u);
  EXPECT_EQ(strings.Misuses(), misuses);
  // Per item its id, title, parent, owner's address and name and its link; and the next page's link.
  const uint64_t values = 3 * 6 + 1;
  // Three items with six values each and one link make 19, and each of the three functions must be
  // looked up that often. Reading a value twice, or reading one more field this way, changes the
  // count.
  EXPECT_EQ(services.LookupCount(17, 53) - setChars, values);
  EXPECT_EQ(services.LookupCount(17, 43) - toWide, values);
  EXPECT_EQ(services.LookupCount(18, 42) - getChars, values);
}

TEST_F(LinkedModuleTest, DatesInTheirThreeForms) {
  StartModule();
  setenv("TZ", "UTC", 1);
  tzset();
  const std::pair<const char16_t*, bool> cases[] = {
      {u"2024-01-15T10:30:00.000Z", true},
      {u"2024-01-15T10:30:00+0000", true},
      {u"Tue, 15 Nov 1994 08:12:31 GMT", true},
      {u"", false},
      {u"not a date", false},
  };
  for (auto [text, valid] : cases) {
    COleDateTime date = ParseDriveDate(text);
    EXPECT_EQ(date.GetStatus() == COleDateTime::valid, valid) << nf::Utf16ToUtf8(text);
  }
  COleDateTime a = ParseDriveDate(u"2024-01-15T10:30:00.000Z");
  COleDateTime b = ParseDriveDate(u"2024-01-15T10:30:00+0000");
  // Z and +0000 name the same offset, so both spellings must give the same moment.
  EXPECT_DOUBLE_EQ(a.m_dt, b.m_dt);
  // The same text is parsed again after the zone has changed. Berlin is one hour ahead of UTC in
  // January, and the date counts in days, so the value grows by 1/24, about 0.0417. The tolerance
  // of 1e-9 days is less than a millisecond.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  COleDateTime local = ParseDriveDate(u"2024-01-15T10:30:00.000Z");
  EXPECT_NEAR(local.m_dt - a.m_dt, 1.0 / 24.0, 1e-9);  // one hour ahead in winter
  unsetenv("TZ");
  tzset();
}

TEST_F(LinkedModuleTest, AnswersThatAreNotJsonOrLackRequiredKeysFail) {
  StartModule();
  std::string page = "<html><body>" + std::string(400, 'x') + "</body></html>";
  CGoogleDocsGetAboutCmd about(nullptr, u"");
  EXPECT_FALSE(about.ParseResponse(U(page)));
  const std::u16string& line = host().debugOutput().back();
  EXPECT_EQ(line.rfind(u"Error before: [<html>", 0), 0u);
  // The page has more than 400 characters, but at most 200 of them may appear between the brackets
  // of the line.
  EXPECT_LE(line.size(), std::u16string(u"Error before: []\n").size() + 200);

  CGoogleDocsGetTokenCmd token(nullptr, u"");
  // The text breaks off after the comma, so it does not parse although the token in it is
  // complete. That token is new with this answer and must stay out of the diagnostic line all the
  // same.
  EXPECT_FALSE(token.ParseResponse(u"{\"access_token\":\"secret-value\","));
  EXPECT_THAT(LastDebugLine(host()), Not(HasSubstr("secret-value")));
  // The access token is the required key. The next answer shows that the refresh token may be
  // missing, and that a number in expires_in is kept as text.
  EXPECT_FALSE(token.ParseResponse(u"{\"token_type\":\"Bearer\"}"));
  EXPECT_TRUE(token.ParseResponse(u"{\"ACCESS_TOKEN\":\"t\",\"expires_in\":3599}"));  // keys ignore case
  EXPECT_EQ(token.m_tokens.m_expiresIn, u"3599");
  EXPECT_TRUE(token.m_tokens.m_refreshToken.empty());

  CGoogleDocsGetDircetoryCmd root(nullptr, u"");
  // The root needs its selfLink besides the id. A listing without items fails even if it has a
  // next link, and an empty object is not enough for a created file.
  EXPECT_FALSE(root.ParseResponse(u"{\"id\":\"r\"}"));
  EXPECT_TRUE(root.ParseResponse(u"{\"id\":\"r\",\"selfLink\":\"https://www.googleapis.com/drive/v2/files/r\"}"));
  CGoogleDocsGetSubDircetoryCmd listing(nullptr, u"");
  EXPECT_FALSE(listing.ParseResponse(u"{\"nextLink\":\"x\"}"));
  CGoogleDocsCreateFileCmd create(nullptr, 0);
  EXPECT_FALSE(create.ParseResponse(u"{}"));
}

// A page that echoes the request would put the tokens into the diagnostic line.
TEST_F(LinkedModuleTest, TheErrorLineNeverCarriesTheCurrentTokens) {
  StartModule();
  // The tokens are set by hand after the start, because the replacement looks for the values held
  // at the moment of the failure.
  theApp.m_tokens.m_accessToken = u"ya29.access-SECRET";
  theApp.m_tokens.m_refreshToken = u"1//refresh-SECRET";
  // The token has to be replaced before the text is cut. In the last case "<p>" and 190 letters
  // take 193 of the 200 characters, which leaves room for the 7 of "REDACTE"; cutting first would
  // leave "ya29.ac" in the line. In the second case the quoted text starts where the parser
  // stopped, inside the token, and the remaining part still has to come out as REDACTED.
  const std::pair<std::string, std::string> cases[] = {
      {"<html>Authorization: Bearer ya29.access-SECRET; refresh_token=1//refresh-SECRET</html>",
       "<html>Authorization: Bearer REDACTED; refresh_token=REDACTED</html>"},
      // The parser stops inside the token, after the number 1.
      {"{\"echo\":1//refresh-SECRET}", "REDACTED}"},
      // The 200-character cut falls inside the token.
      {"<p>" + std::string(190, 'x') + "ya29.access-SECRET</p>", "<p>" + std::string(190, 'x') + "REDACTE"},
  };
  for (const auto& [page, shown] : cases) {
    CGoogleDocsGetAboutCmd about(nullptr, u"");
    EXPECT_FALSE(about.ParseResponse(U(page)));
    EXPECT_EQ(LastDebugLine(host()), "Error before: [" + shown + "]\n");
  }
}

// Kinds 1 to 3 fix the type whatever the title is. Kind 0 goes by the ending, ignoring case, and
// must not take .ppdf for .pdf. A kind outside that range, here 7, falls back to
// application/octet-stream. No module is started, as nothing is sent or parsed.
TEST(CreateFileCommand, KindChoosesTheMimeType) {
  const std::tuple<int, const char16_t*, const char16_t*> cases[] = {
      {0, u"Report.ppdf", u"application/octet-stream"}, {0, u"Report.PPDF", u"application/octet-stream"},
      {0, u"Report.pdf", u"application/pdf"},           {1, u"x", u"application/vnd.google-apps.document"},
      {2, u"x", u"application/vnd.google-apps.spreadsheet"}, {3, u"x", u"application/vnd.google-apps.presentation"},
      {7, u"x", u"application/octet-stream"},
  };
  for (auto [kind, title, mime] : cases) {
    CGoogleDocsCreateFileCmd command(nullptr, kind);
    command.m_title = title;
    EXPECT_EQ(command.MimeType(), mime) << kind;
  }
}

}  // namespace
