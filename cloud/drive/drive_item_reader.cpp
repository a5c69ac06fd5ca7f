#include "cloud/drive/drive_item_reader.h"

#include <string_view>

#include "cloud/drive/drive_date.h"
#include "cloud/drive/json_reader.h"
#include "core/host/host_call.h"
#include "platform/base/utf.h"

namespace {
// The members of a file resource that an item is read from.
struct ItemMembers {
  const cJSON* id = nullptr;
  const cJSON* title = nullptr;
  const cJSON* parents = nullptr;
  const cJSON* labels = nullptr;
  const cJSON* owners = nullptr;
  const cJSON* selfLink = nullptr;
  const cJSON* mimeType = nullptr;
  const cJSON* modifiedDate = nullptr;
  const cJSON* fileSize = nullptr;
};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// ASCII letters compared without case, as the parser's own lookup compares keys.
bool SameKey(const char* key, const char* wanted) {
  for (; *key && *wanted; ++key, ++wanted) {
    if (AsciiLower(*key) != AsciiLower(*wanted)) return false;
  }
  return *key == *wanted;
}

void Keep(const cJSON*& slot, const cJSON* member, const char* wanted) {
  if (!slot && SameKey(member->string, wanted)) slot = member;
}

// One walk over the members instead of a lookup per key: as the lookup would, each key takes the first
// member that matches it ignoring ASCII case. Most members are told apart by their first letter.
ItemMembers MembersOf(const cJSON* object) {
  ItemMembers m;
  if (!object || !cJSON_IsObject(object)) return m;
  for (const cJSON* member = object->child; member; member = member->next) {
    if (!member->string) continue;
    switch (AsciiLower(member->string[0])) {
      case 'i':
        Keep(m.id, member, "id");
        break;
      case 't':
        Keep(m.title, member, "title");
        break;
      case 'p':
        Keep(m.parents, member, "parents");
        break;
      case 'l':
        Keep(m.labels, member, "labels");
        break;
      case 'o':
        Keep(m.owners, member, "owners");
        break;
      case 's':
        Keep(m.selfLink, member, "selfLink");
        break;
      case 'm':
        Keep(m.mimeType, member, "mimeType");
        Keep(m.modifiedDate, member, "modifiedDate");
        break;
      case 'f':
        Keep(m.fileSize, member, "fileSize");
        break;
      default:
        break;
    }
  }
  return m;
}

bool EndsWithIgnoringCase(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && nf::EqualsIgnoreCase(text.substr(text.size() - end.size()), end);
}

// The MIME type is only compared, so it is read where the parser holds it; the names are ASCII, which
// compare alike in UTF-8 and UTF-16.
void ApplyTypeRules(CDriveItem& item, std::string_view mimeType, DriveItemSource source) {
  item.m_isFolder = nf::EqualsIgnoreCase(mimeType, "application/vnd.google-apps.folder") ||
                    nf::EqualsIgnoreCase(mimeType, "album");
  if (item.m_isFolder) return;
  item.m_isPdf = EndsWithIgnoringCase(item.m_title, u".pdf");
  if (!item.m_isPdf) item.m_isPpdf = EndsWithIgnoringCase(item.m_title, u".ppdf");
  if (source == DriveItemSource::kSingleItem && nf::EqualsIgnoreCase(mimeType, "application/pdf")) {
    item.m_isPdf = true;
    item.m_isPpdf = false;
  }
  int32_t code = CallHost<HostFormatGetFileType>(item.m_title.c_str());
  if (code != 0 || item.m_isPdf) {
    item.m_typeCode = item.m_isPdf ? kTypePdf : code;
    item.m_openable = true;
  } else if (nf::EqualsIgnoreCase(TitleExtension(item.m_title), u".ppdf")) {
    item.m_typeCode = kTypePdf;
    item.m_openable = true;
  }
  if (item.m_typeCode == 0) {
    if (nf::EqualsIgnoreCase(mimeType, "application/vnd.google-apps.spreadsheet")) {
      item.m_typeCode = kTypeGoogleSpreadsheet;
    } else if (nf::EqualsIgnoreCase(mimeType, "application/vnd.google-apps.document")) {
      item.m_typeCode = kTypeGoogleDocument;
    } else if (nf::EqualsIgnoreCase(mimeType, "application/vnd.google-apps.presentation")) {
      item.m_typeCode = kTypeGooglePresentation;
    }
    item.m_openable = item.m_typeCode != 0;
  }
}

// The date is only parsed, so it is decoded where the parser holds it; a usual one on the stack.
COleDateTime ModifiedDateOf(std::string_view utf8) {
  constexpr size_t kUsualLength = 40;
  if (utf8.size() > kUsualLength) return ParseDriveDate(nf::Utf8ToUtf16(utf8));
  char16_t text[kUsualLength];
  return ParseDriveDate(std::u16string_view(text, nf::Utf8ToUtf16Units(utf8, text)));
}
}  // namespace

std::u16string TitleExtension(const std::u16string& title) {
  size_t dot = title.find(u'.');
  return dot == std::u16string::npos ? std::u16string() : title.substr(dot);
}

void ReadDriveItem(const cJSON* object, CDriveItem& item, DriveItemSource source) {
  const ItemMembers m = MembersOf(object);
  if (m.id) CopyJsonText(m.id, item.m_id);
  if (m.title) CopyJsonText(m.title, item.m_title);

  const cJSON* firstParent = cJSON_IsArray(m.parents) ? cJSON_GetArrayItem(m.parents, 0) : nullptr;
  const cJSON* parentId = JsonMember(firstParent, "id");
  item.m_noParent = JsonChars(parentId).empty();
  if (source == DriveItemSource::kListing) CopyJsonText(parentId, item.m_parentId);

  if (const cJSON* hidden = JsonMember(m.labels, "hidden")) item.m_deleted = JsonFlag(hidden);
  if (const cJSON* trashed = JsonMember(m.labels, "trashed")) item.m_deleted = JsonFlag(trashed);

  const cJSON* owner = cJSON_IsArray(m.owners) ? cJSON_GetArrayItem(m.owners, 0) : nullptr;
  if (owner) {
    ReadJsonText(owner, "emailAddress", item.m_ownerEmail);
    ReadJsonText(owner, "displayName", item.m_ownerName);
  }
  if (m.selfLink) CopyJsonText(m.selfLink, item.m_selfLink);

  item.m_modified = ModifiedDateOf(JsonChars(m.modifiedDate));
  if (m.fileSize) {
    int64_t bytes = JsonInteger64(m.fileSize);
    item.m_size = bytes < 0 ? 0.0 : static_cast<double>(bytes);
  }
  ApplyTypeRules(item, JsonChars(m.mimeType), source);
}
