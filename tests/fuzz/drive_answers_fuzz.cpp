// Google's answers through every Drive reader: token, root folder, listing page, single item, about.
// Each record read must keep the rules of its kind, come back the same when written out as JSON and read
// again, and leave no host string behind; a token answer that does not parse never shows its text.
#include <cJSON.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cloud/drive/drive_commands.h"
#include "cloud/drive/drive_item_reader.h"
#include "platform/base/utf.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using nf::fuzz::Printable;
using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// CheckDiagnostics adds 32 to this limit, so a line of 232 UTF-16 units passes and one of 233
// fails.
constexpr size_t kMaxDiagnosticChars = 200;

// Gives an empty pointer when the text does not parse. Callers may pass that on, because the cJSON
// type tests they use answer false for null.
JsonPtr Parse(const std::u16string& text) {
  // As the module hands it to the parser: UTF-8 of the text up to its first NUL.
  return JsonPtr(cJSON_Parse(nf::Utf16ToUtf8(std::u16string(text.c_str())).c_str()), &cJSON_Delete);
}

std::u16string Print(const cJSON* object) {
  // The printed buffer belongs to the caller and is freed through cJSON_free, the counterpart of
  // the allocator cJSON printed with. A failed print gives null and becomes an empty text.
  std::unique_ptr<char, decltype(&cJSON_free)> printed(cJSON_PrintUnformatted(object), &cJSON_free);
  return nf::Utf8ToUtf16(printed ? printed.get() : "");
}

// cJSON copies both the key and the string, so the temporary UTF-8 text may end with the
// statement. The new string node then belongs to the object. The value goes through c_str(), so it
// is written only up to its first NUL.
void AddText(cJSON* object, const char* key, const std::u16string& value) {
  cJSON_AddItemToObject(object, key, cJSON_CreateString(nf::Utf16ToUtf8(value).c_str()));
}

// A string member as the parser's case-insensitive lookup finds it, copied as it came.
void CopyRawText(const cJSON* from, cJSON* to, const char* key) {
  const cJSON* value = cJSON_IsObject(from) ? cJSON_GetObjectItem(from, key) : nullptr;
  // A missing or non-string member is left out instead of being written as an empty string, so the
  // second reading meets no such member either.
  if (cJSON_IsString(value) && value->valuestring) cJSON_AddItemToObject(to, key, cJSON_CreateString(value->valuestring));
}

bool SameDate(const COleDateTime& a, const COleDateTime& b) {
  // NaN is unequal to itself, so without the second test an item whose date holds NaN would differ
  // from its own copy. The statuses must agree in either case.
  return a.GetStatus() == b.GetStatus() && (a.m_dt == b.m_dt || (std::isnan(a.m_dt) && std::isnan(b.m_dt)));
}

// Serves both to trace a filed item back to its JSON element and to judge the round trip. A field
// left out here would therefore go unchecked in both places.
bool SameItem(const CDriveItem& a, const CDriveItem& b) {
  return a.m_selfLink == b.m_selfLink && a.m_id == b.m_id && a.m_title == b.m_title && a.m_parentId == b.m_parentId &&
         a.m_deleted == b.m_deleted && a.m_ownerEmail == b.m_ownerEmail && a.m_ownerName == b.m_ownerName &&
         a.m_isFolder == b.m_isFolder && a.m_openable == b.m_openable && a.m_isPdf == b.m_isPdf &&
         a.m_isPpdf == b.m_isPpdf && a.m_noParent == b.m_noParent && SameDate(a.m_modified, b.m_modified) &&
         a.m_size == b.m_size && a.m_typeCode == b.m_typeCode;
}

std::string Describe(const CDriveItem& item) {
  return "item id=" + Printable(item.m_id) + " title=" + Printable(item.m_title) + " type=" +
         std::to_string(item.m_typeCode) + " size=" + std::to_string(item.m_size);
}

void CheckItemRules(const CDriveItem& item, DriveItemSource source) {
  const std::string what = Describe(item);
  NF_FUZZ_CHECK(item.m_openable == (item.m_typeCode != 0), "openable exactly when typed: " + what);
  // Together with the check above, this also means that a folder is not openable, since its type
  // code is 0.
  NF_FUZZ_CHECK(!item.m_isFolder || (item.m_typeCode == 0 && !item.m_isPdf && !item.m_isPpdf),
                "a folder has no type: " + what);
  NF_FUZZ_CHECK(!(item.m_isPdf && item.m_isPpdf), "PDF and PPDF at once: " + what);
  NF_FUZZ_CHECK(!item.m_isPdf || item.m_typeCode == kTypePdf, "a PDF is typed as one: " + what);
  const int32_t code = item.m_typeCode;
  NF_FUZZ_CHECK((code >= 0 && code <= 6) || code == kTypePdf || IsGoogleNativeType(code), "unknown type: " + what);
  // The upper bound lies a little above 2^63 (about 9.22e18), because the largest 64-bit integer,
  // 9223372036854775807, rounds up to 2^63 when it is held as a double.
  NF_FUZZ_CHECK(std::isfinite(item.m_size) && item.m_size >= 0 && item.m_size <= 9.3e18, "size out of range: " + what);
  // Only a date with valid status must be finite. Other dates may hold NaN, which SameDate allows
  // for.
  NF_FUZZ_CHECK(item.m_modified.GetStatus() != COleDateTime::valid || std::isfinite(item.m_modified.m_dt),
                "a valid date that is no number: " + what);
  if (source == DriveItemSource::kListing) {
    // A listing files items by parent, so the flag must say exactly whether there is a parent
    // identifier to file under.
    NF_FUZZ_CHECK(item.m_noParent == item.m_parentId.empty(), "no-parent flag against the parent: " + what);
  } else {
    NF_FUZZ_CHECK(item.m_parentId.empty(), "a single item keeps no parent: " + what);
  }
}

// The item as a file resource of Google's form; the MIME type and date come from the element it was read from.
JsonPtr ItemJson(const CDriveItem& item, const cJSON* element) {
  // The smart pointer owns the whole tree. The raw pointers below are attached to it, directly or
  // through their array, and must not be deleted separately.
  JsonPtr object(cJSON_CreateObject(), &cJSON_Delete);
  cJSON* o = object.get();
  AddText(o, "id", item.m_id);
  AddText(o, "title", item.m_title);
  // The parents array is absent exactly when the flag is set, so that reading the result back sets
  // the flag the same way.
  if (!item.m_noParent) {
    cJSON* parents = cJSON_AddArrayToObject(o, "parents");
    cJSON* parent = cJSON_CreateObject();
    // A single item does not keep its parent; any identifier stands for it.
    AddText(parent, "id", item.m_parentId.empty() ? u"parent" : item.m_parentId);
    cJSON_AddItemToArray(parents, parent);
  }
  cJSON* labels = cJSON_AddObjectToObject(o, "labels");
  // This can be true only for a single item, because CheckListingPage refuses deleted items before
  // it calls this function.
  cJSON_AddBoolToObject(labels, "trashed", item.m_deleted);
  // One owner is written even when both texts are empty, so the reader has to turn empty strings
  // into the same empty fields.
  cJSON* owners = cJSON_AddArrayToObject(o, "owners");
  cJSON* owner = cJSON_CreateObject();
  AddText(owner, "emailAddress", item.m_ownerEmail);
  AddText(owner, "displayName", item.m_ownerName);
  cJSON_AddItemToArray(owners, owner);
  AddText(o, "selfLink", item.m_selfLink);
  // The item keeps only what was derived from the MIME type (type code and flags) and a converted
  // date. Copying the original texts lets the second reading derive both again from the same
  // source.
  CopyRawText(element, o, "mimeType");
  CopyRawText(element, o, "modifiedDate");
  // Sizes were read as 64-bit integers; 2^63 stands for the largest one.
  const std::string size = item.m_size >= 9223372036854775808.0 ? std::string("9223372036854775807")
                                                                 : std::to_string(static_cast<int64_t>(item.m_size));
  // The size goes out as a string of digits: 1234.0 becomes "1234". The branch above also keeps
  // 2^63 away from the cast, whose result is undefined for a value that does not fit int64_t.
  cJSON_AddStringToObject(o, "fileSize", size.c_str());
  return object;
}

void CheckTokenAnswer(const nf::fuzz::HostInput& input, const std::u16string& text) {
  // The debug lines gather over the whole input, so the count taken here limits the loop below to
  // lines this command added.
  const size_t linesBefore = input.debugLines().size();
  CGoogleDocsGetTokenCmd command(nullptr, u"");
  const bool ok = command.ParseResponse(text);
  const COAuthTokenSet& t = command.m_tokens;
  NF_FUZZ_CHECK(ok == !t.m_accessToken.empty(), "a token answer succeeds exactly when it holds an access token");
  for (size_t i = linesBefore; i < input.debugLines().size(); ++i) {
    const std::u16string& line = input.debugLines()[i];
    // rfind with position 0 looks only at the start of the line, so this is a prefix test. It
    // applies whether or not the parse succeeded.
    NF_FUZZ_CHECK(line.rfind(u"Error before: [position ", 0) == 0,
                  "a token answer that does not parse showed its text: " + Printable(line));
  }
  if (!ok) return;
  JsonPtr again(cJSON_CreateObject(), &cJSON_Delete);
  // Optional fields that are empty are left out, so a missing member must read back as empty. The
  // access token needs no such test, since success was just shown to mean that it is not empty.
  if (!t.m_tokenType.empty()) AddText(again.get(), "token_type", t.m_tokenType);
  // The lifetime is written as a JSON string whatever form it first came in, and the reader must
  // return the identical text from it.
  if (!t.m_expiresIn.empty()) AddText(again.get(), "expires_in", t.m_expiresIn);
  AddText(again.get(), "access_token", t.m_accessToken);
  if (!t.m_refreshToken.empty()) AddText(again.get(), "refresh_token", t.m_refreshToken);
  CGoogleDocsGetTokenCmd second(nullptr, u"");
  NF_FUZZ_CHECK(second.ParseResponse(Print(again.get())), "written-out tokens do not read");
  const COAuthTokenSet& u = second.m_tokens;
  NF_FUZZ_CHECK(u.m_tokenType == t.m_tokenType && u.m_expiresIn == t.m_expiresIn &&
                    u.m_accessToken == t.m_accessToken && u.m_refreshToken == t.m_refreshToken,
                "tokens differ after writing out and reading again; expires_in " + Printable(t.m_expiresIn) +
                    " then " + Printable(u.m_expiresIn));
}

void CheckRootFolder(const std::u16string& text) {
  CGoogleDocsGetDircetoryCmd command(nullptr, u"");
  const bool ok = command.ParseResponse(text);
  const CDriveFileFields& f = command.m_folder;
  NF_FUZZ_CHECK(!ok || (!f.m_id.empty() && !f.m_selfLink.empty()), "a root folder without identifier or link");
  if (!ok) return;
  using Field = std::u16string CDriveFileFields::*;
  // One table of keys and member pointers drives both the writing and the comparison, so a field
  // added here is covered in both.
  const std::pair<const char*, Field> fields[] = {
      {"id", &CDriveFileFields::m_id},
      {"title", &CDriveFileFields::m_title},
      {"parent_id", &CDriveFileFields::m_parentId},
      {"selfLink", &CDriveFileFields::m_selfLink},
      {"alternateLink", &CDriveFileFields::m_alternateLink},
      {"mimeType", &CDriveFileFields::m_mimeType},
      {"createdDate", &CDriveFileFields::m_createdDate},
      {"modifiedDate", &CDriveFileFields::m_modifiedDate},
      {"modifiedByMeDate", &CDriveFileFields::m_modifiedByMeDate},
  };
  JsonPtr again(cJSON_CreateObject(), &cJSON_Delete);
  // Empty fields are written as empty strings here, unlike the optional token fields, and must
  // come back empty.
  for (const auto& [key, field] : fields) AddText(again.get(), key, f.*field);
  CGoogleDocsGetDircetoryCmd second(nullptr, u"");
  NF_FUZZ_CHECK(second.ParseResponse(Print(again.get())), "a written-out root folder does not read");
  for (const auto& [key, field] : fields) {
    NF_FUZZ_CHECK(second.m_folder.*field == f.*field, std::string("root folder field ") + key + " differs");
  }
}

void CheckListingPage(const std::u16string& text) {
  DriveFolderCache cache;
  CGoogleDocsGetSubDircetoryCmd command(nullptr, u"");
  // The command gets the address of a local cache, which is declared before it and so outlives it.
  command.m_folderCache = &cache;
  const bool ok = command.ParseResponse(text);

  // A second reading without a cache must reach the same verdict, though it files nothing and
  // takes no next link.
  CGoogleDocsGetSubDircetoryCmd uncached(nullptr, u"");
  NF_FUZZ_CHECK(uncached.ParseResponse(text) == ok, "a page reads differently without a folder cache");
  NF_FUZZ_CHECK(uncached.m_nextLink.empty(), "a page without a folder cache read its next link");
  if (!ok) {
    // Filing is all or nothing: a page that fails at a later element must not leave the earlier
    // ones in the cache.
    NF_FUZZ_CHECK(cache.empty(), "a failed page filed items");
    return;
  }

  // The page is parsed again independently of the command. The element pointers collected below
  // point into this tree, so it has to live until the items are written out.
  JsonPtr root = Parse(text);
  const cJSON* items = cJSON_IsObject(root.get()) ? cJSON_GetObjectItem(root.get(), "items") : nullptr;
  NF_FUZZ_CHECK(cJSON_IsArray(items), "a page read without an items array");
  // Each element as read alone, to find the one a filed item came from.
  std::vector<std::pair<const cJSON*, CDriveItem>> elements;
  const cJSON* element = nullptr;
  cJSON_ArrayForEach(element, items) {
    elements.emplace_back(element, CDriveItem());
    ReadDriveItem(element, elements.back().second, DriveItemSource::kListing);
  }

  // Written out as a page (each item with the MIME type and date of an element that reads as it), the
  // filed items must read back into the same cache.
  JsonPtr page(cJSON_CreateObject(), &cJSON_Delete);
  cJSON* written = cJSON_AddArrayToObject(page.get(), "items");
  size_t filed = 0;
  for (const auto& [parentId, list] : cache) {
    for (const CDriveItem& item : list) {
      ++filed;
      CheckItemRules(item, DriveItemSource::kListing);
      NF_FUZZ_CHECK(item.m_parentId == parentId, "an item filed under another parent: " + Describe(item));
      NF_FUZZ_CHECK(!item.m_deleted, "a trashed or hidden item was listed: " + Describe(item));
      const cJSON* source = nullptr;
      // The first match is enough. If two elements read as the same item, the MIME type and date
      // of either one lead back to that item.
      for (const auto& [e, alone] : elements) {
        if (SameItem(alone, item)) {
          source = e;
          break;
        }
      }
      NF_FUZZ_CHECK(source != nullptr, "a filed item matches no element of the page: " + Describe(item));
      // The array takes ownership of the node, so release() gives it up here; otherwise it would
      // be freed twice.
      cJSON_AddItemToArray(written, ItemJson(item, source).release());
    }
  }
  // Fewer is normal, because deleted elements are not filed: a page of five with two trashed ones
  // files at most three.
  NF_FUZZ_CHECK(filed <= elements.size(), "more items filed than the page holds");
  if (!command.m_nextLink.empty()) AddText(page.get(), "nextLink", command.m_nextLink);
  DriveFolderCache again;
  CGoogleDocsGetSubDircetoryCmd second(nullptr, u"");
  second.m_folderCache = &again;
  NF_FUZZ_CHECK(second.ParseResponse(Print(page.get())), "a written-out page does not read");
  NF_FUZZ_CHECK(second.m_nextLink == command.m_nextLink, "the next link differs after writing out");
  // Writing by parent regroups the page but keeps the order within each parent. Elements A1, B1,
  // A2 may go out as A1, A2, B1, and the lists are still A1, A2 and B1.
  NF_FUZZ_CHECK(again.size() == cache.size(), "the written-out page files under other parents");
  // The loops step the second iterator without testing for its end. They rely on the size checks
  // before them stopping the run on a mismatch.
  for (auto a = cache.begin(), b = again.begin(); a != cache.end(); ++a, ++b) {
    NF_FUZZ_CHECK(a->first == b->first && a->second.size() == b->second.size(), "the written-out page differs");
    for (auto x = a->second.begin(), y = b->second.begin(); x != a->second.end(); ++x, ++y) {
      NF_FUZZ_CHECK(SameItem(*x, *y), "an item differs after writing out: " + Describe(*x) + " / " + Describe(*y));
    }
  }
}

void CheckSingleItem(const std::u16string& text) {
  CGoogleDocsGetSubDirInfoCmd command(nullptr, u"");
  if (!command.ParseResponse(text)) return;
  const CDriveItem& item = command.m_item;
  CheckItemRules(item, DriveItemSource::kSingleItem);
  // The answer is itself the item's element, so its root supplies the MIME type and date for
  // writing out.
  JsonPtr root = Parse(text);
  JsonPtr again = ItemJson(item, root.get());
  CGoogleDocsGetSubDirInfoCmd second(nullptr, u"");
  NF_FUZZ_CHECK(second.ParseResponse(Print(again.get())), "a written-out item does not read");
  NF_FUZZ_CHECK(SameItem(item, second.m_item),
                "the item differs after writing out: " + Describe(item) + " / " + Describe(second.m_item));
}

void CheckAbout(const std::u16string& text) {
  CGoogleDocsGetAboutCmd command(nullptr, u"");
  const bool ok = command.ParseResponse(text);
  // Only the address is required; an empty display name is accepted and must survive the round
  // trip as empty.
  NF_FUZZ_CHECK(!ok || !command.m_email.empty(), "an about answer read without an e-mail address");
  if (!ok) return;
  JsonPtr again(cJSON_CreateObject(), &cJSON_Delete);
  cJSON* user = cJSON_AddObjectToObject(again.get(), "user");
  AddText(user, "displayName", command.m_displayName);
  AddText(user, "emailAddress", command.m_email);
  CGoogleDocsGetAboutCmd second(nullptr, u"");
  NF_FUZZ_CHECK(second.ParseResponse(Print(again.get())), "a written-out about answer does not read");
  NF_FUZZ_CHECK(second.m_email == command.m_email && second.m_displayName == command.m_displayName,
                "the account differs after writing out");
}

// Looks at the lines of every command run so far, including the second readings, so it belongs
// after all the other checks.
void CheckDiagnostics(const nf::fuzz::HostInput& input) {
  for (const std::u16string& line : input.debugLines()) {
    NF_FUZZ_CHECK(line.size() <= kMaxDiagnosticChars + 32, "an overlong diagnostic line: " + Printable(line));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nf::fuzz::HostInput input;
  // The same text goes to every reader, whatever kind of answer it resembles, so each one also
  // meets answers meant for the others.
  const std::u16string text = nf::fuzz::WideText(data, size);
  CheckTokenAnswer(input, text);
  CheckRootFolder(text);
  CheckListingPage(text);
  CheckSingleItem(text);
  CheckAbout(text);
  CheckDiagnostics(input);
  // Comes last because the commands and caches are locals of the check functions and are gone by
  // now. A host string still alive here was left behind by a reader.
  input.CheckStrings();
  return 0;
}
