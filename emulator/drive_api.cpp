#include "emulator/drive_api.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstring>

#include "emulator/drive_json.h"
#include "emulator/export_pdf.h"
#include "emulator/files_query.h"

namespace nf::emu {
namespace {

constexpr const char* kPageTokenPrefix = "EmUpAgE";

Answer NotFound(const std::string& id) { return GoogleError(404, "notFound", "File not found: " + id); }

struct Context {
  DriveStore& store;
  const Incoming& request;
  Account account;
};

// The item if it exists and belongs to the account ("root" names the account's root folder).
std::optional<DriveItem> OwnItem(const Context& c, std::string id) {
  if (id == "root") id = c.account.rootId;
  std::optional<DriveItem> item = c.store.Find(id);
  if (!item || item->ownerEmail != c.account.email) return std::nullopt;
  return item;
}

// An item of the account, or one its owner shared with the account.
std::optional<DriveItem> VisibleItem(const Context& c, const std::string& id) {
  if (std::optional<DriveItem> own = OwnItem(c, id)) return own;
  std::optional<DriveItem> item = c.store.Find(id);
  if (!item || std::find(item->sharedWith.begin(), item->sharedWith.end(), c.account.email) == item->sharedWith.end()) {
    return std::nullopt;
  }
  return item;
}

Answer FileAnswer(const Context& c, const DriveItem& item) {
  // A shared item names its own owner, who need not be a user of this emulator.
  std::optional<Account> owner = item.ownerEmail == c.account.email ? c.account : c.store.FindAccount(item.ownerEmail);
  if (!owner) owner = Account{item.ownerEmail, item.ownerEmail, "", ""};
  return JsonAnswer(200, FileJson(item, *owner, c.account.rootId));
}

// nextLink repeats the request's own query with the next page's token; the token never goes into it.
std::string NextLink(const std::string& rawQuery, const std::string& pageToken) {
  std::string kept;
  size_t start = 0;
  while (start < rawQuery.size()) {
    size_t end = rawQuery.find('&', start);
    if (end == std::string::npos) end = rawQuery.size();
    std::string pair = rawQuery.substr(start, end - start);
    if (!pair.empty() && pair.rfind("access_token=", 0) != 0 && pair.rfind("pageToken=", 0) != 0) {
      kept += (kept.empty() ? "" : "&") + pair;
    }
    start = end + 1;
  }
  return "https://www.googleapis.com/drive/v2/files?" + kept + (kept.empty() ? "" : "&") + "pageToken=" + pageToken;
}

Answer List(const Context& c) {
  const Incoming& r = c.request;
  long maxResults = 100;
  if (r.HasParam("maxResults")) {
    char* end = nullptr;
    std::string text = r.Param("maxResults");
    maxResults = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || maxResults < 1 || maxResults > 1000) {
      return GoogleError(400, "invalid", "Invalid value '" + text + "'. Values must be within the range: [1, 1000]");
    }
  }
  ItemFilter filter;
  std::string error;
  // 'root' stands for the account's root folder, as Drive allows.
  std::string q = r.Param("q");
  for (size_t at = q.find("'root'"); at != std::string::npos; at = q.find("'root'", at)) {
    q.replace(at, 6, "'" + c.account.rootId + "'");
  }
  if (!ParseFilesQuery(q, &filter, &error)) return GoogleError(400, "invalid", error);
  std::vector<DriveItem> items;
  for (DriveItem& item : c.store.OwnedBy(c.account.email)) {
    if (!item.isRoot && filter(item)) items.push_back(std::move(item));
  }
  if (!SortItems(items, r.Param("orderBy"), &error)) return GoogleError(400, "invalid", error);

  size_t offset = 0;
  if (r.HasParam("pageToken")) {
    std::string token = r.Param("pageToken");
    char* end = nullptr;
    unsigned long value = token.rfind(kPageTokenPrefix, 0) == 0
                              ? std::strtoul(token.c_str() + std::strlen(kPageTokenPrefix), &end, 10)
                              : 0;
    if (!end || *end || value > items.size()) return GoogleError(400, "invalid", "Invalid Value");
    offset = value;
  }
  size_t stop = std::min(items.size(), offset + static_cast<size_t>(maxResults));
  std::vector<DriveItem> page(items.begin() + static_cast<long>(offset), items.begin() + static_cast<long>(stop));
  std::string nextToken, nextLink;
  if (stop < items.size()) {
    nextToken = kPageTokenPrefix + std::to_string(stop);
    nextLink = NextLink(r.rawQuery, nextToken);
  }
  return JsonAnswer(200, FileListJson(page, c.account, c.account.rootId, nextToken, nextLink));
}

Answer Create(const Context& c) {
  cJSON* json = cJSON_Parse(c.request.body.c_str());
  if (!json || !cJSON_IsObject(json)) {
    cJSON_Delete(json);
    return GoogleError(400, "parseError", "Parse Error");
  }
  DriveItem item;
  cJSON* title = cJSON_GetObjectItem(json, "title");
  cJSON* mimeType = cJSON_GetObjectItem(json, "mimeType");
  item.title = cJSON_IsString(title) ? title->valuestring : "Untitled";
  item.mimeType = cJSON_IsString(mimeType) ? mimeType->valuestring : "application/octet-stream";
  cJSON* parents = cJSON_GetObjectItem(json, "parents");
  cJSON* parent = nullptr;
  cJSON_ArrayForEach(parent, parents) {
    cJSON* id = cJSON_GetObjectItem(parent, "id");
    if (cJSON_IsString(id)) item.parents.push_back(id->valuestring);
  }
  cJSON_Delete(json);
  if (item.parents.empty()) item.parents.push_back(c.account.rootId);
  for (std::string& parentId : item.parents) {
    std::optional<DriveItem> folder = OwnItem(c, parentId);
    if (!folder || !IsFolder(folder->mimeType)) return NotFound(parentId);
    parentId = folder->id;
  }
  item.ownerEmail = c.account.email;
  if (!IsGoogleNative(item.mimeType)) item.content = BytesContent("");
  std::string id = c.store.Insert(item);
  return FileAnswer(c, *c.store.Find(id));
}

Answer Download(const DriveItem& item) {
  if (IsGoogleNative(item.mimeType) || !item.content) {
    return GoogleError(403, "fileNotDownloadable",
                       "Only files with binary content can be downloaded. Use Export with Docs Editors files.");
  }
  Answer answer;
  answer.contentType = item.mimeType;
  answer.content = item.content;
  return answer;
}

Answer Export(const Context& c, const DriveItem& item) {
  if (!IsGoogleNative(item.mimeType) || IsFolder(item.mimeType)) {
    return GoogleError(403, "fileNotExportable", "Export only supports Docs Editors files.");
  }
  if (c.request.Param("mimeType") != "application/pdf") {
    return GoogleError(400, "badRequest", "The requested conversion is not supported.");
  }
  if (item.content && item.content->Size() > kExportSizeLimit) {
    return GoogleError(403, "exportSizeLimitExceeded", "This file is too large to be exported.");
  }
  Answer answer;
  answer.contentType = "application/pdf";
  answer.body = MakeExportPdf(item.title);
  return answer;
}

Answer Upload(const Context& c, const std::string& id, std::shared_ptr<const Content> upload) {
  if (c.request.Param("uploadType") != "media") return GoogleError(400, "invalid", "Invalid upload type");
  std::optional<DriveItem> item = OwnItem(c, id);
  if (!item) return NotFound(id);
  if (IsFolder(item->mimeType)) return GoogleError(400, "badContent", "A folder has no content.");
  std::string now = NowRfc3339();
  c.store.Modify(item->id, [&](DriveItem& stored) {
    stored.content = upload ? upload : BytesContent("");
    stored.modifiedDate = now;
    ++stored.version;
  });
  return FileAnswer(c, *c.store.Find(item->id));
}

}  // namespace

Answer HandleDriveRequest(DriveStore& store, const Incoming& request, const std::string& email,
                          std::shared_ptr<const Content> upload) {
  std::optional<Account> account = store.FindAccount(email);
  if (!account) return GoogleError(401, "authError", "Invalid Credentials");
  Context c{store, request, *account};
  const std::string& path = request.path;
  const std::string& method = request.method;

  static const std::string kUpload = "/upload/drive/v2/files/";
  if (path.rfind(kUpload, 0) == 0) {
    if (method != "PUT") return GoogleError(405, "methodNotAllowed", "Method not allowed");
    return Upload(c, path.substr(kUpload.size()), std::move(upload));
  }
  if (path == "/drive/v2/about") return method == "GET" ? JsonAnswer(200, AboutJson(c.account)) : GoogleError(405, "methodNotAllowed", "Method not allowed");
  if (path == "/drive/v2/files" || path == "/drive/v2/files/") {
    if (method == "GET") return List(c);
    if (method == "POST") return Create(c);
    return GoogleError(405, "methodNotAllowed", "Method not allowed");
  }
  static const std::string kFiles = "/drive/v2/files/";
  if (path.rfind(kFiles, 0) != 0 || method != "GET") return GoogleError(404, "notFound", "Not Found");
  std::string rest = path.substr(kFiles.size());
  bool exportRequest = false;
  if (rest.size() > 7 && rest.compare(rest.size() - 7, 7, "/export") == 0) {
    exportRequest = true;
    rest.resize(rest.size() - 7);
  }
  if (rest.find('/') != std::string::npos) return GoogleError(404, "notFound", "Not Found");
  std::optional<DriveItem> item = VisibleItem(c, rest);
  if (!item) return NotFound(rest);
  if (exportRequest) return Export(c, *item);
  if (request.Param("alt") == "media") return Download(*item);
  return FileAnswer(c, *item);
}

}  // namespace nf::emu
