// Folders as the browse dialog meets them: items with several parents, trashed folders and large
// listings, over real HTTPS with the module's own partial-response selectors.
#include <chrono>
#include <vector>

#include "tests/unit/emulator/emulator_fixture.h"

namespace nf::test {
namespace {

// The listing's selector exactly as the module sends it, blanks escaped as WinHTTP sends them.
constexpr const char* kListingFields =
    "nextLink,+items(id,+title,+etag,+parents(+id),+labels(+hidden,%20+trashed),+owners(+emailAddress,%20"
    "+displayName),+selfLink,+mimeType,+createdDate,+modifiedDate,+modifiedByMeDate,+fileSize)";

struct Page {
  int status = 0;
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> parents;  // each item's parents' ids
  std::vector<bool> trashed;
  std::string nextLink;
};

class Folders : public EmulatorContract {
 protected:
  static std::string Root() { return emulator_->RootFolderId(kAda); }
  // "'ID' in parents", with " and trashed = false" when onlyLive, as the module asks.
  static std::string FirstPage(const std::string& folderId, bool onlyLive = true) {
    return "/drive/v2/files/?fields=" + std::string(kListingFields) + "&q=%27" + folderId + "%27+in+parents" +
           (onlyLive ? "+and+trashed+%3D+false" : "") + "&maxResults=1000&orderBy=title_natural";
  }
  static Page Fetch(const std::string& target) {
    Page page;
    auto res = Get(emu::kApiHost, target + "&access_token=" + AdaToken());
    if (!res) return page;
    page.status = res->status;
    Json json(res->body);
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, json.At("items")) {
      page.titles.push_back(cJSON_GetObjectItem(item, "title")->valuestring);
      std::vector<std::string> ids;
      const cJSON* parent = nullptr;
      cJSON_ArrayForEach(parent, cJSON_GetObjectItem(item, "parents")) {
        ids.push_back(cJSON_GetObjectItem(parent, "id")->valuestring);
      }
      page.parents.push_back(ids);
      page.trashed.push_back(cJSON_IsTrue(cJSON_GetObjectItem(cJSON_GetObjectItem(item, "labels"), "trashed")));
    }
    page.nextLink = json.Text("nextLink");
    return page;
  }
  // The path and query of a nextLink, to be sent with the token appended.
  static std::string Follow(const std::string& nextLink) {
    return nextLink.substr(std::string("https://www.googleapis.com").size());
  }
};

TEST_F(Folders, AnItemWithTwoParentsListsInBothAndNamesBoth) {
  const std::string a = emulator_->AddFolder(kAda, Root(), "Two A");
  const std::string b = emulator_->AddFolder(kAda, Root(), "Two B");
  emulator_->AddFile(kAda, a, "only a.pdf", "application/pdf", "%PDF a");
  emu::FileOptions both;
  both.moreParents = {b};
  const std::string shared = emulator_->AddFile(kAda, a, "both.pdf", "application/pdf", "%PDF both", both);

  for (const auto& [folder, titles] : {std::pair{a, std::vector<std::string>{"both.pdf", "only a.pdf"}},
                                       std::pair{b, std::vector<std::string>{"both.pdf"}}}) {
    Page page = Fetch(FirstPage(folder));
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.titles, titles) << folder;
    EXPECT_EQ(page.parents[0], (std::vector<std::string>{a, b})) << "the listing of " << folder;
  }
  // The item's own answer, through a selector, holds both parents in order and nothing else of them.
  auto item = Get(emu::kApiHost, "/drive/v2/files/" + shared + "?fields=parents(id)&access_token=" + AdaToken());
  ASSERT_TRUE(item);
  ASSERT_EQ(item->status, 200) << item->body;
  Json json(item->body);
  EXPECT_EQ(KeysOf(json.root), (std::set<std::string>{"parents"}));
  ASSERT_EQ(cJSON_GetArraySize(json.At("parents")), 2);
  EXPECT_EQ(json.Text("parents.0.id"), a);
  EXPECT_EQ(json.Text("parents.1.id"), b);
  EXPECT_EQ(KeysOf(json.At("parents.1")), (std::set<std::string>{"id"}));
}

TEST_F(Folders, ATrashedFolderAnswersTrashedAndItsChildrenAreTrashedWithIt) {
  const std::string holder = emulator_->AddFolder(kAda, Root(), "Holder");
  const std::string gone = emulator_->AddFolder(kAda, holder, "Gone");
  const std::string inner = emulator_->AddFolder(kAda, gone, "Inner");
  const std::string child = emulator_->AddFile(kAda, gone, "child.pdf", "application/pdf", "%PDF c");
  emulator_->AddFile(kAda, inner, "deep.pdf", "application/pdf", "%PDF d");
  ASSERT_TRUE(emulator_->SetTrashed(gone, true));

  // The item request as the module sends it (no selector), and through one.
  auto plain = Get(emu::kApiHost, "/drive/v2/files/" + gone + "?access_token=" + AdaToken());
  ASSERT_TRUE(plain);
  ASSERT_EQ(plain->status, 200) << plain->body;
  Json whole(plain->body);
  EXPECT_TRUE(cJSON_IsTrue(whole.At("labels.trashed")));
  EXPECT_TRUE(cJSON_IsTrue(whole.At("explicitlyTrashed")));
  auto selected = Get(emu::kApiHost, "/drive/v2/files/" + gone + "?fields=labels/trashed&access_token=" + AdaToken());
  ASSERT_TRUE(selected);
  Json labels(selected->body);
  EXPECT_EQ(KeysOf(labels.root), (std::set<std::string>{"labels"}));
  EXPECT_EQ(KeysOf(labels.At("labels")), (std::set<std::string>{"trashed"}));
  EXPECT_TRUE(cJSON_IsTrue(labels.At("labels.trashed")));

  // A child is trashed with its folder, not by itself.
  auto childAnswer = Get(emu::kApiHost, "/drive/v2/files/" + child + "?access_token=" + AdaToken());
  ASSERT_TRUE(childAnswer);
  Json childJson(childAnswer->body);
  EXPECT_TRUE(cJSON_IsTrue(childJson.At("labels.trashed")));
  EXPECT_TRUE(cJSON_IsFalse(childJson.At("explicitlyTrashed")));

  // Listing it still answers: the module's query finds nothing live, a plain one finds the trashed children.
  EXPECT_EQ(Fetch(FirstPage(holder)).titles, std::vector<std::string>{});
  Page live = Fetch(FirstPage(gone));
  EXPECT_EQ(live.status, 200);
  EXPECT_EQ(live.titles, std::vector<std::string>{});
  Page all = Fetch(FirstPage(gone, false));
  EXPECT_EQ(all.status, 200);
  EXPECT_EQ(all.titles, (std::vector<std::string>{"child.pdf", "Inner"}));
  EXPECT_EQ(all.trashed, (std::vector<bool>{true, true}));
  EXPECT_EQ(Fetch(FirstPage(inner, false)).trashed, std::vector<bool>{true});  // two levels down

  // Restored, the folder and all below it are live again.
  ASSERT_TRUE(emulator_->SetTrashed(gone, false));
  EXPECT_EQ(Fetch(FirstPage(holder)).titles, std::vector<std::string>{"Gone"});
  EXPECT_EQ(Fetch(FirstPage(gone)).titles, (std::vector<std::string>{"child.pdf", "Inner"}));
  EXPECT_EQ(Fetch(FirstPage(inner)).titles, std::vector<std::string>{"deep.pdf"});
}

TEST_F(Folders, AFolderOf5000ItemsPagesInOrderAndItsLastPageCostsNoMoreThanItsFirst) {
  const std::string big = emulator_->AddFolder(kAda, Root(), "Big");
  const std::string other = emulator_->AddFolder(kAda, Root(), "Other");
  emu::FileOptions alsoOther;
  alsoOther.moreParents = {other};
  for (int i = 1; i <= 5000; ++i) {
    emulator_->AddFile(kAda, big, "item " + std::to_string(i) + ".pdf", "application/pdf", "x",
                       i % 1000 == 0 ? alsoOther : emu::FileOptions{});
  }
  using Clock = std::chrono::steady_clock;
  std::vector<Clock::duration> took;
  std::vector<std::string> titles;
  std::string target = FirstPage(big);
  for (int request = 0; request < 8 && !target.empty(); ++request) {
    Clock::time_point start = Clock::now();
    Page page = Fetch(target);
    took.push_back(Clock::now() - start);
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.titles.size(), 1000u);
    titles.insert(titles.end(), page.titles.begin(), page.titles.end());
    target = page.nextLink.empty() ? "" : Follow(page.nextLink);
  }
  ASSERT_EQ(titles.size(), 5000u);
  for (size_t i = 0; i < titles.size(); ++i) ASSERT_EQ(titles[i], "item " + std::to_string(i + 1) + ".pdf");
  // Every page does the same work whatever its position; a generous bound keeps loaded machines quiet.
  ASSERT_EQ(took.size(), 5u);
  EXPECT_LT(took.back(), 4 * took.front() + std::chrono::milliseconds(250));
  // The five items also filed in "Other" list there, in one page.
  Page there = Fetch(FirstPage(other));
  EXPECT_EQ(there.titles, (std::vector<std::string>{"item 1000.pdf", "item 2000.pdf", "item 3000.pdf",
                                                    "item 4000.pdf", "item 5000.pdf"}));
  EXPECT_TRUE(there.nextLink.empty());
}

}  // namespace
}  // namespace nf::test
