/*
 * Builds the tables of field names that partial-response selectors are checked against. Each table
 * maps a name to null for a plain value, or to the schema of the object below it, so
 * FileListSchema leads to FileSchema, which leads on to users, parents and labels. The tables are
 * function-local statics: each is built on its first call and then shared by reference, which is
 * why the pointers between them stay valid.
 */
#include "emulator/drive_fields.h"

#include <initializer_list>

namespace nf::emu {
namespace {

// Plain values: their names only.
FieldSchema Plain(std::initializer_list<const char*> names) {
  FieldSchema schema;
  // The null pointer marks a leaf: a name with no schema below it.
  for (const char* name : names) schema.members.emplace(name, nullptr);
  return schema;
}

// Objects the emulator does not fill in (permissions, capabilities, media metadata and the like) take
// any selection below them.
const FieldSchema* Open() {
  // No member names and the open flag set. One shared object is enough, as it holds nothing
  // specific to the field that points to it.
  static const FieldSchema open{{}, true};
  return &open;
}

const FieldSchema& UserSchema() {
  // The lambda runs once, on the first call; the language makes that initialisation thread-safe,
  // so concurrent first callers need no lock.
  static const FieldSchema schema = [] {
    FieldSchema s = Plain({"kind", "displayName", "isAuthenticatedUser", "permissionId", "emailAddress"});
    s.members.emplace("picture", Open());
    return s;
  }();
  return schema;
}

const FieldSchema& ParentSchema() {
  static const FieldSchema schema = Plain({"kind", "id", "selfLink", "parentLink", "isRoot"});
  return schema;
}

const FieldSchema& LabelsSchema() {
  static const FieldSchema schema = Plain({"starred", "hidden", "trashed", "restricted", "viewed", "modified"});
  return schema;
}

}  // namespace

const FieldSchema& FileSchema() {
  static const FieldSchema schema = [] {
    FieldSchema s = Plain({
        "kind", "id", "etag", "selfLink", "webContentLink", "webViewLink", "alternateLink", "embedLink",
        "defaultOpenWithLink", "iconLink", "hasThumbnail", "thumbnailLink", "thumbnailVersion", "title",
        "mimeType", "description", "createdDate", "modifiedDate", "modifiedByMeDate", "lastViewedByMeDate",
        "markedViewedByMeDate", "sharedWithMeDate", "version", "downloadUrl", "originalFilename",
        "fileExtension", "fullFileExtension", "md5Checksum", "sha1Checksum", "sha256Checksum", "fileSize",
        "quotaBytesUsed", "ownerNames", "teamDriveId", "driveId", "lastModifyingUserName", "ownedByMe",
        "editable", "canComment", "canReadRevisions", "shareable", "copyable", "writersCanShare", "shared",
        "explicitlyTrashed", "appDataContents", "headRevisionId", "folderColorRgb", "spaces", "isAppAuthorized",
        "trashedDate", "permissionIds", "hasAugmentedPermissions", "copyRequiresWriterPermission",
        "resourceKey", "inheritedPermissionsDisabled"});
    // Assignment rather than emplace: a name that also stood in the plain list would become an
    // object here instead of staying a leaf.
    s.members["labels"] = &LabelsSchema();
    // Answers carry parents and owners as arrays, but the schema points straight at the element's
    // fields and has no level for the array itself.
    s.members["parents"] = &ParentSchema();
    s.members["owners"] = &UserSchema();
    s.members["sharingUser"] = &UserSchema();
    s.members["lastModifyingUser"] = &UserSchema();
    s.members["trashingUser"] = &UserSchema();
    for (const char* open : {"exportLinks", "openWithLinks", "thumbnail", "indexableText", "userPermission",
                             "permissions", "capabilities", "properties", "imageMediaMetadata",
                             "videoMediaMetadata", "contentRestrictions", "linkShareMetadata", "shortcutDetails",
                             "labelInfo", "downloadRestrictions"}) {
      s.members[open] = Open();
    }
    return s;
  }();
  return schema;
}

const FieldSchema& FileListSchema() {
  static const FieldSchema schema = [] {
    FieldSchema s = Plain({"kind", "etag", "selfLink", "nextPageToken", "nextLink", "incompleteSearch"});
    // A selection of items, labels, trashed thus resolves through three tables: this one,
    // FileSchema and LabelsSchema.
    s.members["items"] = &FileSchema();
    return s;
  }();
  return schema;
}

const FieldSchema& AboutSchema() {
  // Lists more than AboutJson writes: "etag", for one, is a known name here although the answer
  // never contains it.
  static const FieldSchema schema = [] {
    FieldSchema s = Plain({"kind", "etag", "selfLink", "name", "quotaBytesTotal", "quotaBytesUsed",
                           "quotaBytesUsedAggregate", "quotaBytesUsedInTrash", "quotaType", "largestChangeId",
                           "remainingChangeIds", "rootFolderId", "domainSharingPolicy", "permissionId",
                           "isCurrentAppInstalled", "languageCode", "canCreateDrives", "canCreateTeamDrives"});
    s.members["user"] = &UserSchema();
    for (const char* open : {"quotaBytesByService", "importFormats", "exportFormats", "additionalRoleInfo",
                             "features", "maxUploadSizes", "folderColorPalette", "driveThemes",
                             "teamDriveThemes"}) {
      s.members[open] = Open();
    }
    return s;
  }();
  return schema;
}

}  // namespace nf::emu
