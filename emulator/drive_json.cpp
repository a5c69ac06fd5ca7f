/*
 * Turns items and accounts from the store into JSON text. FileObject builds the tree for one item,
 * FileJson and FileListJson use it, and AboutJson builds its own; each then cuts the tree down to
 * the selection and hands it to PrintAndFree, which ends its life. Everything but the MD5 is
 * therefore built even when the selection drops it. Items should come from the store's FindAsShown
 * or ShownMatching, since only those set the flag for a trashed folder above.
 */
#include "emulator/drive_json.h"
#include "emulator/text_util.h"

#include <cjson/cJSON.h>

#include <functional>

namespace nf::emu {
namespace {

const char* kFilesBase = "https://www.googleapis.com/drive/v2/files/";

// The caller owns the returned object until it attaches it to a larger tree, which then frees it.
cJSON* UserJson(const Account& account) {
  cJSON* user = cJSON_CreateObject();
  cJSON_AddStringToObject(user, "kind", "drive#user");
  cJSON_AddStringToObject(user, "displayName", account.displayName.c_str());
  cJSON_AddStringToObject(user, "emailAddress", account.email.c_str());
  cJSON_AddBoolToObject(user, "isAuthenticatedUser", true);
  cJSON_AddStringToObject(user, "permissionId", account.permissionId.c_str());
  return user;
}

// withMd5: the checksum is worked out only for an answer that carries it, as it costs a pass over the content.
cJSON* FileObject(const DriveItem& item, const Account& owner, const std::string& rootId, bool withMd5) {
  cJSON* file = cJSON_CreateObject();
  cJSON_AddStringToObject(file, "kind", "drive#file");
  cJSON_AddStringToObject(file, "id", item.id.c_str());
  // The tag depends on ID and version alone, so a change shows in it only if the version was
  // raised too. The quotes are part of the value. std::hash promises equal results only within one
  // run, so tags must not be kept across restarts.
  std::string etag = "\"" + std::to_string(std::hash<std::string>{}(item.id + "/" + std::to_string(item.version))) + "\"";
  cJSON_AddStringToObject(file, "etag", etag.c_str());
  // The override replaces this one field; the download, export and parent links below still use
  // the emulator's own address.
  const std::string selfLink = item.selfLinkOverride.empty() ? SelfLink(item.id) : item.selfLinkOverride;
  cJSON_AddStringToObject(file, "selfLink", selfLink.c_str());
  cJSON_AddStringToObject(file, "title", item.title.c_str());
  cJSON_AddStringToObject(file, "mimeType", item.mimeType.c_str());
  cJSON* labels = cJSON_AddObjectToObject(file, "labels");
  cJSON_AddBoolToObject(labels, "starred", false);
  cJSON_AddBoolToObject(labels, "hidden", item.hidden);
  // An untrashed file in a trashed folder gets trashed true here and explicitlyTrashed false
  // below; an item that is not shown as trashed has no explicitlyTrashed at all.
  cJSON_AddBoolToObject(labels, "trashed", ShownTrashed(item));
  cJSON_AddBoolToObject(labels, "restricted", false);
  cJSON_AddBoolToObject(labels, "viewed", true);
  // Drive tells a trashed item whether it was trashed itself or with its folder.
  if (ShownTrashed(item)) cJSON_AddBoolToObject(file, "explicitlyTrashed", item.trashed);
  cJSON_AddStringToObject(file, "createdDate", item.createdDate.c_str());
  cJSON_AddStringToObject(file, "modifiedDate", item.modifiedDate.c_str());
  cJSON_AddStringToObject(file, "modifiedByMeDate", item.modifiedDate.c_str());
  cJSON* parents = cJSON_AddArrayToObject(file, "parents");
  for (const std::string& parent : item.parents) {
    cJSON* ref = cJSON_CreateObject();
    cJSON_AddStringToObject(ref, "kind", "drive#parentReference");
    cJSON_AddStringToObject(ref, "id", parent.c_str());
    // Names the link between the two, files/ITEM/parents/PARENT, while parentLink names the parent
    // itself, files/PARENT.
    cJSON_AddStringToObject(ref, "selfLink", (SelfLink(item.id) + "/parents/" + parent).c_str());
    cJSON_AddStringToObject(ref, "parentLink", SelfLink(parent).c_str());
    // True only for the root of the account whose rootId was passed in; another account's root
    // counts as an ordinary folder.
    cJSON_AddBoolToObject(ref, "isRoot", parent == rootId);
    cJSON_AddItemToArray(parents, ref);
  }
  if (!item.noOwner) {
    cJSON* owners = cJSON_AddArrayToObject(file, "owners");
    cJSON_AddItemToArray(owners, UserJson(owner));
    cJSON_AddItemToArray(cJSON_AddArrayToObject(file, "ownerNames"), cJSON_CreateString(owner.displayName.c_str()));
  }
  // Google-native items have no bytes to download, so they get no downloadUrl, checksum or size;
  // those that are not folders offer a PDF export instead. Any other item without content gets
  // neither kind of link.
  if (IsGoogleNative(item.mimeType)) {
    if (!IsFolder(item.mimeType)) {
      cJSON* links = cJSON_AddObjectToObject(file, "exportLinks");
      cJSON_AddStringToObject(links, "application/pdf", (SelfLink(item.id) + "/export?mimeType=application/pdf").c_str());
    }
  } else if (item.content) {
    cJSON_AddStringToObject(file, "downloadUrl", (SelfLink(item.id) + "?alt=media").c_str());
    if (withMd5) cJSON_AddStringToObject(file, "md5Checksum", item.content->Md5Hex().c_str());
    // Sent as a string because cJSON holds numbers as doubles, which are exact only up to 2^53.
    cJSON_AddStringToObject(file, "fileSize", std::to_string(item.content->Size()).c_str());
  }
  // A long, sent as a string.
  cJSON_AddStringToObject(file, "version", std::to_string(item.version).c_str());
  return file;
}

}  // namespace

std::string SelfLink(const std::string& id) { return kFilesBase + id; }

std::string FileJson(const DriveItem& item, const Account& owner, const std::string& rootId,
                     const FieldSelection* fields) {
  // Without a selection the whole resource goes out, checksum included.
  cJSON* file = FileObject(item, owner, rootId, !fields || fields->Keeps({"md5Checksum"}));
  if (fields) fields->Apply(file);
  return PrintAndFree(file);
}

std::string FileListJson(const std::vector<DriveItem>& items, const Account& owner, const std::string& rootId,
                         const std::string& nextPageToken, const std::string& nextLink, const FieldSelection* fields) {
  // The path starts at "items" because the selection is rooted at the list, not at the file. With
  // items(id,title) this is false, and a whole page is listed without hashing any content.
  bool withMd5 = !fields || fields->Keeps({"items", "md5Checksum"});
  cJSON* list = cJSON_CreateObject();
  cJSON_AddStringToObject(list, "kind", "drive#fileList");
  cJSON_AddStringToObject(list, "etag", "\"emulatorList\"");
  cJSON_AddStringToObject(list, "selfLink", "https://www.googleapis.com/drive/v2/files");
  // The token and link appear together or not at all; their absence tells the client that this is
  // the last page.
  if (!nextPageToken.empty()) {
    cJSON_AddStringToObject(list, "nextPageToken", nextPageToken.c_str());
    cJSON_AddStringToObject(list, "nextLink", nextLink.c_str());
  }
  cJSON* array = cJSON_AddArrayToObject(list, "items");
  // One owner and root serve the whole list, so the items should all belong to that account.
  for (const DriveItem& item : items) cJSON_AddItemToArray(array, FileObject(item, owner, rootId, withMd5));
  // Must come before PrintAndFree, which releases the tree.
  if (fields) fields->Apply(list);
  return PrintAndFree(list);
}

std::string AboutJson(const Account& account, const FieldSelection* fields) {
  cJSON* about = cJSON_CreateObject();
  cJSON_AddStringToObject(about, "kind", "drive#about");
  cJSON_AddStringToObject(about, "selfLink", "https://www.googleapis.com/drive/v2/about");
  cJSON_AddStringToObject(about, "name", account.displayName.c_str());
  cJSON_AddItemToObject(about, "user", UserJson(account));
  // Fixed figures: 15 * 1024^3 bytes in total and none used, whatever the drive holds.
  cJSON_AddStringToObject(about, "quotaBytesTotal", "16106127360");
  cJSON_AddStringToObject(about, "quotaBytesUsed", "0");
  cJSON_AddStringToObject(about, "rootFolderId", account.rootId.c_str());
  cJSON_AddStringToObject(about, "permissionId", account.permissionId.c_str());
  if (fields) fields->Apply(about);
  return PrintAndFree(about);
}

}  // namespace nf::emu
