/*
 * Reads a client's JSON File resource into optional fields, so that the caller can tell a member
 * left out from one that was given. A member of the wrong type counts as left out; only text whose
 * root is not an object fails, and then the output is untouched.
 */
#include "emulator/drive_metadata.h"

#include <cjson/cJSON.h>

namespace nf::emu {
namespace {

std::optional<std::string> TextMember(const cJSON* object, const char* name) {
  const cJSON* member = cJSON_GetObjectItemCaseSensitive(object, name);
  if (!cJSON_IsString(member)) return std::nullopt;
  return std::string(member->valuestring);
}

std::optional<bool> FlagMember(const cJSON* object, const char* name) {
  const cJSON* member = cJSON_GetObjectItemCaseSensitive(object, name);
  if (!cJSON_IsBool(member)) return std::nullopt;
  return cJSON_IsTrue(member) != 0;
}

}  // namespace

bool ParseFileMetadata(const std::string& json, FileMetadata* out) {
  cJSON* root = cJSON_Parse(json.c_str());
  // Malformed text gives a null root, which fails this test too; cJSON_Delete accepts null.
  if (!cJSON_IsObject(root)) {
    cJSON_Delete(root);
    return false;
  }
  out->title = TextMember(root, "title");
  out->mimeType = TextMember(root, "mimeType");
  out->modifiedDate = TextMember(root, "modifiedDate");
  const cJSON* parents = cJSON_GetObjectItemCaseSensitive(root, "parents");
  if (cJSON_IsArray(parents)) {
    // An empty array thus yields a present but empty list, unlike a missing "parents". Entries
    // without a string "id" are skipped.
    out->parents.emplace();
    const cJSON* parent = nullptr;
    cJSON_ArrayForEach(parent, parents) {
      if (std::optional<std::string> id = TextMember(parent, "id")) out->parents->push_back(*id);
    }
  }
  // May be null; the lookups below then find nothing and both flags stay unset.
  const cJSON* labels = cJSON_GetObjectItemCaseSensitive(root, "labels");
  out->trashed = FlagMember(labels, "trashed");
  out->hidden = FlagMember(labels, "hidden");
  cJSON_Delete(root);
  return true;
}

}  // namespace nf::emu
