// Partial responses: "fields" keeps what it names and nothing else, as Google's answers do, so that a client
// reading a member it did not ask for fails here too.
#include "tests/unit/emulator/emulator_fixture.h"

namespace nf::test {
namespace {

using Keys = std::set<std::string>;

// Every test gets a new folder with two PDFs under Ada's root, so listings are not disturbed by
// files of earlier tests in the shared emulator.
class Fields : public EmulatorContract {
 protected:
  void SetUp() override {
    root_ = emulator_->RootFolderId(kAda);
    folder_ = emulator_->AddFolder(kAda, root_, "Partial " + std::to_string(++round_));
    // b.pdf goes in before a.pdf, so a listing that starts with a.pdf was sorted by title and not
    // left in order of creation.
    file_ = emulator_->AddFile(kAda, folder_, "b.pdf", "application/pdf", "%PDF-b");
    emulator_->AddFile(kAda, folder_, "a.pdf", "application/pdf", "%PDF-a");
  }
  static httplib::Result GetWithToken(const std::string& target) {
    // The token joins with "&" when the target already has a query, else it starts one with "?".
    return Get(emu::kApiHost, target + (target.find('?') == std::string::npos ? "?" : "&") + "access_token=" + AdaToken());
  }
  std::string Listing(const std::string& fields) const {
    // One result per page out of two files leaves a second page, which is what makes nextLink
    // appear in the answer.
    return "/drive/v2/files?q=%27" + folder_ + "%27+in+parents&orderBy=title&maxResults=1&fields=" + fields;
  }
  // Static because the framework builds a new fixture object for each test; a plain member would
  // start at 0 again and repeat the folder name.
  static int round_;
  std::string root_, folder_, file_;
};
int Fields::round_ = 0;

// Several cases send the same target twice and look at different depths, once at the top and once
// inside a nested object.
TEST_F(Fields, SelectorKeepsOnlyWhatItNames) {
  struct Case {
    std::string target;
    std::string path;  // where to look in the answer ("" for the top)
    Keys keys;         // exactly these members there
  } cases[] = {
      {"/drive/v2/files/" + file_ + "?fields=id,title", "", {"id", "title"}},
      {"/drive/v2/files/" + file_ + "?fields=owners(emailAddress),labels/trashed", "", {"owners", "labels"}},
      {"/drive/v2/files/" + file_ + "?fields=owners(emailAddress),labels/trashed", "owners.0", {"emailAddress"}},
      {"/drive/v2/files/" + file_ + "?fields=owners(emailAddress),labels/trashed", "labels", {"trashed"}},
      {"/drive/v2/files/" + file_ + "?fields=parents/id,parents(isRoot)", "parents.0", {"id", "isRoot"}},
      // Names Drive has but this file lacks are no error; they are left out.
      {"/drive/v2/files/" + file_ + "?fields=id,thumbnailLink,exportLinks", "", {"id"}},
      {Listing("items(id,title),nextLink"), "", {"items", "nextLink"}},
      {Listing("items(id,title),nextLink"), "items.0", {"id", "title"}},
      {Listing("items/title"), "", {"items"}},
      {Listing("items/title"), "items.0", {"title"}},
      {Listing("kind,items(labels(hidden))"), "items.0.labels", {"hidden"}},
      {"/drive/v2/about?fields=user(emailAddress),rootFolderId", "", {"user", "rootFolderId"}},
      {"/drive/v2/about?fields=user(emailAddress),rootFolderId", "user", {"emailAddress"}},
  };
  for (const Case& c : cases) {
    auto res = GetWithToken(c.target);
    ASSERT_TRUE(res) << c.target;
    ASSERT_EQ(res->status, 200) << c.target << "\n" << res->body;
    Json json(res->body);
    // The top needs its own branch, since At("") would search for a member with an empty name.
    const cJSON* at = c.path.empty() ? json.root : json.At(c.path);
    // Comparing whole sets makes a surplus member fail just as a missing one does.
    EXPECT_EQ(KeysOf(at), c.keys) << c.target << " at " << c.path << "\n" << res->body;
  }
  auto first = GetWithToken(Listing("items(title),nextLink"));
  ASSERT_TRUE(first);
  EXPECT_EQ(Json(first->body).Text("items.0.title"), "a.pdf");
  // The link has to carry the selector along, or the next page would come back with other members
  // than the first.
  EXPECT_NE(Json(first->body).Text("nextLink").find("fields=items(title),nextLink"), std::string::npos);
}

TEST_F(Fields, WildcardAndNoSelectorGiveTheWholeResource) {
  auto whole = GetWithToken("/drive/v2/files/" + file_);
  auto star = GetWithToken("/drive/v2/files/" + file_ + "?fields=*");
  auto items = GetWithToken(Listing("items(*)"));
  ASSERT_TRUE(whole && star && items);
  // KeysOf copies the names into strings, so the temporary Json may be freed at the end of this
  // statement.
  Keys all = KeysOf(Json(whole->body).root);
  // The comparisons below only show that the answers agree with each other; this list shows that
  // the common set is a full resource.
  for (const char* name : {"kind", "id", "etag", "title", "mimeType", "labels", "parents", "owners", "fileSize",
                           "md5Checksum", "version", "downloadUrl"}) {
    EXPECT_TRUE(all.count(name)) << name;
  }
  EXPECT_EQ(KeysOf(Json(star->body).root), all);
  // The listing's first item is a.pdf while the whole answer is for b.pdf; the names must match
  // though the values differ.
  EXPECT_EQ(KeysOf(Json(items->body).At("items.0")), all);
  EXPECT_EQ(KeysOf(Json(items->body).root), Keys{"items"});
}

// The module's listing selector, blanks and all: only what it names comes back.
TEST_F(Fields, TheModulesListingSelectorGetsWhatItNames) {
  // Blanks come both as "+" and as "%20", next to commas and just inside brackets, and must not
  // become part of a name.
  std::string target = "/drive/v2/files/?fields=nextLink,+items(id,+title,+etag,+parents(+id),+labels(+hidden,%20+trashed),"
                       "+owners(+emailAddress,%20+displayName),+selfLink,+mimeType,+createdDate,+modifiedDate,"
                       "+modifiedByMeDate,+fileSize)&q=%27" + folder_ + "%27+in+parents+and+trashed+%3D+false"
                       "&maxResults=1000&orderBy=title_natural";
  auto res = GetWithToken(target);
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  Json json(res->body);
  EXPECT_EQ(KeysOf(json.root), Keys{"items"});  // one page: no nextLink
  EXPECT_EQ(KeysOf(json.At("items.0")), (Keys{"id", "title", "etag", "parents", "labels", "owners", "selfLink", "mimeType",
                                               "createdDate", "modifiedDate", "modifiedByMeDate", "fileSize"}));
  EXPECT_EQ(KeysOf(json.At("items.0.parents.0")), Keys{"id"});
  EXPECT_EQ(KeysOf(json.At("items.0.labels")), (Keys{"hidden", "trashed"}));
  EXPECT_EQ(KeysOf(json.At("items.0.owners.0")), (Keys{"emailAddress", "displayName"}));
}

// The cases cover unbalanced brackets, an empty name, unknown names at the top and nested, a
// sub-selection on a plain string, a trailing slash and a group without a name.
TEST_F(Fields, MalformedOrUnknownSelectorIsRefusedAndChangesNothing) {
  for (const std::string& fields : {std::string("items(id"), std::string("items)"), std::string("id,,title"),
                                    std::string("bogus"), std::string("items(bogus)"), std::string("title(x)"),
                                    std::string("labels/bogus"), std::string("items/"), std::string("(id)")}) {
    auto res = GetWithToken(Listing(fields));
    ASSERT_TRUE(res) << fields;
    EXPECT_EQ(res->status, 400) << fields;
    Json json(res->body);
    EXPECT_EQ(json.Text("error.errors.0.reason"), "invalidParameter") << fields;
    EXPECT_EQ(json.Text("error.errors.0.location"), "fields") << fields;
    // rfind with position 0 matches only at the start, so this is a prefix test; the rest of the
    // message is left open.
    EXPECT_EQ(json.Text("error.message").rfind("Invalid field selection ", 0), 0u) << fields;
  }
  // A list selector is not a file's: "items" is no member of a file.
  auto get = GetWithToken("/drive/v2/files/" + file_ + "?fields=items(id)");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 400);

  // Counting before and after shows that the selector is checked before the file is made. The body
  // is valid, so "nope" is the one reason for the 400.
  size_t before = emulator_->Children(folder_).size();
  auto created = Post(emu::kApiHost, "/drive/v2/files?fields=id,nope",
                      "{\"title\": \"x.pdf\", \"parents\": [{\"id\": \"" + folder_ + "\"}]}", "application/json",
                      Bearer(AdaToken()));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->status, 400);
  EXPECT_EQ(emulator_->Children(folder_).size(), before);
}

}  // namespace
}  // namespace nf::test
