#include "cloud/drive/drive_item_reader.h"

#include "cloud/drive/drive_date.h"
#include "cloud/drive/json_reader.h"
#include "core/host/host_call.h"
#include "platform/base/utf.h"

namespace {
bool EndsWithIgnoringCase(const std::u16string& text, const std::u16string& end) {
  return text.size() >= end.size() && nf::EqualsIgnoreCase(text.substr(text.size() - end.size()), end);
}

void ApplyTypeRules(CDriveItem& item, const std::u16string& mimeType, DriveItemSource source) {
  item.m_isFolder = nf::EqualsIgnoreCase(mimeType, u"application/vnd.google-apps.folder") ||
                    nf::EqualsIgnoreCase(mimeType, u"album");
  if (item.m_isFolder) return;
  item.m_isPdf = EndsWithIgnoringCase(item.m_title, u".pdf");
  if (!item.m_isPdf) item.m_isPpdf = EndsWithIgnoringCase(item.m_title, u".ppdf");
  if (source == DriveItemSource::kSingleItem && nf::EqualsIgnoreCase(mimeType, u"application/pdf")) {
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
    if (nf::EqualsIgnoreCase(mimeType, u"application/vnd.google-apps.spreadsheet")) {
      item.m_typeCode = kTypeGoogleSpreadsheet;
    } else if (nf::EqualsIgnoreCase(mimeType, u"application/vnd.google-apps.document")) {
      item.m_typeCode = kTypeGoogleDocument;
    } else if (nf::EqualsIgnoreCase(mimeType, u"application/vnd.google-apps.presentation")) {
      item.m_typeCode = kTypeGooglePresentation;
    }
    item.m_openable = item.m_typeCode != 0;
  }
}
}  // namespace

std::u16string TitleExtension(const std::u16string& title) {
  size_t dot = title.find(u'.');
  return dot == std::u16string::npos ? std::u16string() : title.substr(dot);
}

void ReadDriveItem(const cJSON* object, CDriveItem& item, DriveItemSource source) {
  ReadJsonText(object, "id", item.m_id);
  ReadJsonText(object, "title", item.m_title);

  const cJSON* parents = JsonMember(object, "parents");
  const cJSON* firstParent = cJSON_IsArray(parents) ? cJSON_GetArrayItem(parents, 0) : nullptr;
  std::u16string parentId = JsonText(JsonMember(firstParent, "id"));
  item.m_noParent = parentId.empty();
  if (source == DriveItemSource::kListing) item.m_parentId = parentId;

  const cJSON* labels = JsonMember(object, "labels");
  if (const cJSON* hidden = JsonMember(labels, "hidden")) item.m_deleted = JsonFlag(hidden);
  if (const cJSON* trashed = JsonMember(labels, "trashed")) item.m_deleted = JsonFlag(trashed);

  const cJSON* owners = JsonMember(object, "owners");
  const cJSON* owner = cJSON_IsArray(owners) ? cJSON_GetArrayItem(owners, 0) : nullptr;
  if (owner) {
    ReadJsonText(owner, "emailAddress", item.m_ownerEmail);
    ReadJsonText(owner, "displayName", item.m_ownerName);
  }
  ReadJsonText(object, "selfLink", item.m_selfLink);

  std::u16string mimeType = JsonText(JsonMember(object, "mimeType"));
  item.m_modified = ParseDriveDate(JsonText(JsonMember(object, "modifiedDate")));
  if (const cJSON* size = JsonMember(object, "fileSize")) {
    int64_t bytes = JsonInteger64(size);
    item.m_size = bytes < 0 ? 0.0 : static_cast<double>(bytes);
  }
  ApplyTypeRules(item, mimeType, source);
}
