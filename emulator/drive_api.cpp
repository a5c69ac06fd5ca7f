/*
 * Routes one Drive v2 request to its handler and returns the Answer. HandleDriveRequest looks the
 * account up, joins it with the store and the request in a Context, and picks a route by path and
 * method. Routes that answer with JSON call TakeFields first, so a bad selector is refused before
 * the store changes. Handlers work on copies of items; changes go through the store's Insert or
 * Modify, and the item is then read again for the answer.
 */
#include "emulator/drive_api.h"

#include <algorithm>
#include <cstring>

#include "emulator/drive_fields.h"
#include "emulator/drive_json.h"
#include "emulator/drive_metadata.h"
#include "emulator/export_pdf.h"
#include "emulator/files_query.h"
#include "emulator/multipart.h"
#include "emulator/text_util.h"

namespace nf::emu {
namespace {

// A page token is this prefix followed by the decimal offset of the page's first item, so the
// token for the page after the first 100 items ends in 100.
constexpr const char* kPageTokenPrefix = "EmUpAgE";
const std::string kFiles = "/drive/v2/files";
const std::string kUploadFiles = "/upload/drive/v2/files";

Answer NotFound(const std::string& id) { return GoogleError(404, "notFound", "File not found: " + id); }
Answer MethodNotAllowed() { return GoogleError(405, "methodNotAllowed", "Method not allowed"); }
Answer NoContentForFolder() { return GoogleError(400, "badContent", "A folder has no content."); }

// What the handlers of one request share. The store and the request are references, so a Context
// must not outlive the call that made it. fields stays empty until TakeFields accepts a selector.
struct Context {
  DriveStore& store;
  const Incoming& request;
  Account account;
  std::optional<FieldSelection> fields;
  // Null stands for "no selector given". The pointer leads into this Context, so it must not be
  // kept longer.
  const FieldSelection* Fields() const { return fields ? &*fields : nullptr; }
};

// Reads the request's partial-response selector against the resource it answers with; an answer when
// Google would refuse it.
std::optional<Answer> TakeFields(Context& c, const FieldSchema& schema) {
  std::string text = c.request.Param("fields");
  // A blank selector counts as none: the request goes on with fields empty.
  if (TrimBlanks(text).empty()) return std::nullopt;
  std::string error;
  c.fields = FieldSelection::Parse(text, schema, &error);
  if (!c.fields) return GoogleError(400, "invalidParameter", error, "fields");
  return std::nullopt;
}

// The item if it exists and belongs to the account ("root" names the account's root folder).
std::optional<DriveItem> OwnItem(const Context& c, std::string id) {
  if (id == "root") id = c.account.rootId;
  std::optional<DriveItem> item = c.store.FindAsShown(id);
  // Another user's item gives the same empty result as a missing one, so Update answers 404 to
  // both and does not reveal which it was.
  if (!item || item->ownerEmail != c.account.email) return std::nullopt;
  return item;
}

// An item of the account, or one its owner shared with the account.
std::optional<DriveItem> VisibleItem(const Context& c, const std::string& id) {
  if (std::optional<DriveItem> own = OwnItem(c, id)) return own;
  std::optional<DriveItem> item = c.store.FindAsShown(id);
  if (!item || std::find(item->sharedWith.begin(), item->sharedWith.end(), c.account.email) == item->sharedWith.end()) {
    return std::nullopt;
  }
  return item;
}

Answer FileAnswer(const Context& c, const DriveItem& item) {
  // A shared item names its own owner, who need not be a user of this emulator.
  std::optional<Account> owner = item.ownerEmail == c.account.email ? c.account : c.store.FindAccount(item.ownerEmail);
  // FileJson needs an owner in any case, so one without an account here is built from the email
  // alone.
  if (!owner) owner = Account{item.ownerEmail, item.ownerEmail, "", ""};
  return JsonAnswer(200, FileJson(item, *owner, c.account.rootId, c.Fields()));
}

// The media type without its parameters, as Drive keeps it.
std::string BareType(const std::string& contentType) { return TrimBlanks(contentType.substr(0, contentType.find(';'))); }

// Resolves the parents' IDs ("root" included) to the account's folders; the first unknown one otherwise.
std::optional<std::string> ResolveParents(const Context& c, std::vector<std::string>& parents) {
  for (std::string& parentId : parents) {
    std::optional<DriveItem> folder = OwnItem(c, parentId);
    // Returns the ID as the client sent it, for the error message. IDs before it are already
    // replaced in the caller's list, which is harmless because both callers then give up with a
    // 404.
    if (!folder || !IsFolder(folder->mimeType)) return parentId;
    parentId = folder->id;
  }
  return std::nullopt;
}

// nextLink repeats the request's own query with the next page's token; the token never goes into it.
std::string NextLink(const std::string& rawQuery, const std::string& pageToken) {
  std::string kept;
  size_t start = 0;
  while (start < rawQuery.size()) {
    size_t end = rawQuery.find('&', start);
    if (end == std::string::npos) end = rawQuery.size();
    std::string pair = rawQuery.substr(start, end - start);
    // With the query maxResults=2&pageToken=X only maxResults=2 is kept, and the new token is
    // appended below. An access token is dropped too, so that it does not end up in the answer's
    // body.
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
    // strtol leaves end at the first character it can't use, so "10x" is caught by *end. An empty
    // text also leaves end at the terminator and needs its own test.
    if (text.empty() || *end || maxResults < 1 || maxResults > 1000) {
      return GoogleError(400, "invalid", "Invalid value '" + text + "'. Values must be within the range: [1, 1000]");
    }
  }
  ItemFilter filter;
  std::string error;
  // 'root' stands for the account's root folder, as Drive allows.
  std::string q = r.Param("q");
  // The six characters replaced are the word with both its quotes, so a longer name such as
  // 'root2' is left alone.
  for (size_t at = q.find("'root'"); at != std::string::npos; at = q.find("'root'", at)) {
    q.replace(at, 6, "'" + c.account.rootId + "'");
  }
  if (!ParseFilesQuery(q, &filter, &error)) return GoogleError(400, "invalid", error);
  // Each page filters and sorts the folder afresh, as a stateless server does: one pass over the account
  // and a sort of the matches, never work that grows with the page's position.
  std::vector<DriveItem> items =
      c.store.ShownMatching(c.account.email, [&](const DriveItem& item) { return !item.isRoot && filter(item); });
  // Sorting has to come before the page is cut, because a token's offset counts positions in the
  // sorted list.
  if (!SortItems(items, r.Param("orderBy"), &error)) return GoogleError(400, "invalid", error);

  size_t offset = 0;
  if (r.HasParam("pageToken")) {
    std::string token = r.Param("pageToken");
    char* end = nullptr;
    // Without the prefix, end stays null and the token is refused below. An offset equal to the
    // number of matches is still accepted and gives an empty page; a larger one, possible when
    // matches have gone since the last page, is refused.
    unsigned long value = token.rfind(kPageTokenPrefix, 0) == 0
                              ? std::strtoul(token.c_str() + std::strlen(kPageTokenPrefix), &end, 10)
                              : 0;
    if (!end || *end || value > items.size()) return GoogleError(400, "invalid", "Invalid Value");
    offset = value;
  }
  // With 250 matches and pages of 100, offset 200 stops at 250. That is the end of the list, so no
  // next token is made.
  size_t stop = std::min(items.size(), offset + static_cast<size_t>(maxResults));
  // The items are moved out, so after this only the size of the list may be used.
  std::vector<DriveItem> page(std::make_move_iterator(items.begin() + static_cast<long>(offset)),
                              std::make_move_iterator(items.begin() + static_cast<long>(stop)));
  std::string nextToken, nextLink;
  if (stop < items.size()) {
    nextToken = kPageTokenPrefix + std::to_string(stop);
    nextLink = NextLink(r.rawQuery, nextToken);
  }
  return JsonAnswer(200, FileListJson(page, c.account, c.account.rootId, nextToken, nextLink, c.Fields()));
}

// files.insert: a new item from the metadata; a type that is not a Google one gets content, the upload's or
// an empty one.
Answer Insert(const Context& c, const FileMetadata& metadata, std::shared_ptr<const Content> media,
              const std::string& mediaType) {
  DriveItem item;
  item.title = metadata.title.value_or("Untitled");
  // The type in the metadata wins over the upload's own; with neither, the item is plain binary
  // data.
  item.mimeType = metadata.mimeType.value_or(mediaType.empty() ? "application/octet-stream" : BareType(mediaType));
  if (IsFolder(item.mimeType) && media) return NoContentForFolder();
  item.parents = metadata.parents.value_or(std::vector<std::string>{});
  // An empty parents list is treated like a missing one: the item goes into the root folder.
  // Parents are resolved before the store is touched, so an unknown one leaves nothing behind.
  if (item.parents.empty()) item.parents.push_back(c.account.rootId);
  if (std::optional<std::string> missing = ResolveParents(c, item.parents)) return NotFound(*missing);
  item.ownerEmail = c.account.email;
  item.trashed = metadata.trashed.value_or(false);
  item.hidden = metadata.hidden.value_or(false);
  if (media) {
    item.content = std::move(media);
  } else if (!IsGoogleNative(item.mimeType)) {
    // Empty content is not the same as none: Download refuses an item whose content is null, while
    // this one downloads as zero bytes.
    item.content = BytesContent("");
  }
  std::string id = c.store.Insert(std::move(item));
  return FileAnswer(c, *c.store.FindAsShown(id));
}

// files.update: the metadata given and, with media, new content; every update is a new version.
Answer Update(const Context& c, const std::string& id, const FileMetadata& metadata,
              std::shared_ptr<const Content> media) {
  // OwnItem, not VisibleItem: an item merely shared with the account can be read but not updated.
  std::optional<DriveItem> item = OwnItem(c, id);
  if (!item) return NotFound(id);
  if (media && IsFolder(item->mimeType)) return NoContentForFolder();
  // A copy, because ResolveParents rewrites the IDs in place and the metadata is const.
  std::optional<std::vector<std::string>> parents = metadata.parents;
  if (parents) {
    if (std::optional<std::string> missing = ResolveParents(c, *parents)) return NotFound(*missing);
  }
  // modifiedDate is the client's to set only with setModifiedDate=true.
  std::string modified = NowRfc3339();
  if (c.request.Param("setModifiedDate") == "true" && metadata.modifiedDate) modified = *metadata.modifiedDate;
  // Requests that can be refused have been refused by now, so the change is applied as a whole.
  // Fields absent from the metadata keep their stored values.
  c.store.Modify(item->id, [&](DriveItem& stored) {
    if (metadata.title) stored.title = *metadata.title;
    // A folder keeps its type whatever the metadata says.
    if (metadata.mimeType && !IsFolder(stored.mimeType)) stored.mimeType = *metadata.mimeType;
    // An empty parents list leaves the item where it is, rather than without a parent.
    if (parents && !parents->empty()) stored.parents = *parents;
    if (metadata.trashed) stored.trashed = *metadata.trashed;
    if (metadata.hidden) stored.hidden = *metadata.hidden;
    if (media) stored.content = media;
    stored.modifiedDate = modified;
    ++stored.version;
  });
  // item is the copy read before the change, so the answer needs a fresh one to show the new
  // values and version.
  return FileAnswer(c, *c.store.FindAsShown(item->id));
}

Answer MetadataRequest(const Context& c, const std::string& id) {
  FileMetadata metadata;
  if (!ParseFileMetadata(c.request.body, &metadata)) return GoogleError(400, "parseError", "Parse Error");
  // An empty ID selects insert. Null media tells both handlers that the request carries no
  // content: Update then keeps the stored content.
  return id.empty() ? Insert(c, metadata, nullptr, "") : Update(c, id, metadata, nullptr);
}

// The upload endpoints: media (the body is the content) or multipart (metadata, then content); id empty
// for files.insert.
Answer Upload(const Context& c, const std::string& id, std::shared_ptr<const Content> upload) {
  std::string uploadType = c.request.Param("uploadType");
  // An upload request without a received body counts as an upload of zero bytes, not as a request
  // without media, so an update empties the file.
  std::shared_ptr<const Content> body = upload ? std::move(upload) : BytesContent("");
  if (uploadType == "media") {
    // The empty metadata leaves the title and other fields to their defaults on insert, and
    // untouched on update.
    return id.empty() ? Insert(c, {}, std::move(body), c.request.Header("content-type")) : Update(c, id, {}, std::move(body));
  }
  if (uploadType != "multipart") return GoogleError(400, "invalid", "Invalid upload type");
  MultipartUpload parts;
  std::string error;
  if (!SplitMultipart(body, c.request.Header("content-type"), &parts, &error)) return GoogleError(400, "badRequest", error);
  FileMetadata metadata;
  if (!ParseFileMetadata(parts.metadata, &metadata)) return GoogleError(400, "parseError", "Parse Error");
  return id.empty() ? Insert(c, metadata, parts.media, parts.mediaType) : Update(c, id, metadata, parts.media);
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

bool IsPdfContent(const Content& content) {
  // The size is tested first, so content shorter than five bytes is not read. The buffer has no
  // room for a terminator, hence the string built with an explicit length.
  char head[5] = {};
  return content.Size() >= sizeof head && content.Read(0, head, sizeof head) && std::string(head, sizeof head) == "%PDF-";
}

Answer Export(const Context& c, const DriveItem& item) {
  if (!IsGoogleNative(item.mimeType) || IsFolder(item.mimeType)) {
    return GoogleError(403, "fileNotExportable", "Export only supports Docs Editors files.");
  }
  if (c.request.Param("mimeType") != "application/pdf") {
    return GoogleError(400, "badRequest", "The requested conversion is not supported.");
  }
  // The limit applies to the stored content, not to the PDF made below. Exactly 10485760 bytes
  // still pass.
  if (item.content && item.content->Size() > kExportSizeLimit) {
    return GoogleError(403, "exportSizeLimitExceeded", "This file is too large to be exported.");
  }
  Answer answer;
  answer.contentType = "application/pdf";
  // A Google file made from an uploaded PDF exports that PDF; one written in Drive, a page of its title.
  if (item.content && IsPdfContent(*item.content)) {
    answer.content = item.content;
  } else {
    answer.body = MakeExportPdf(item.title);
  }
  return answer;
}

// /upload/drive/v2/files (POST: insert) and /upload/drive/v2/files/ID (PUT: update).
Answer UploadRoute(Context& c, std::shared_ptr<const Content> upload) {
  const std::string& path = c.request.path;
  bool insert = path == kUploadFiles || path == kUploadFiles + "/";
  if (c.request.method != (insert ? "POST" : "PUT")) return MethodNotAllowed();
  if (std::optional<Answer> refused = TakeFields(c, FileSchema())) return *refused;
  // The extra 1 skips the slash after the prefix, leaving the bare ID.
  return Upload(c, insert ? "" : path.substr(kUploadFiles.size() + 1), std::move(upload));
}

// /drive/v2/files/ID: get, media, export and update.
Answer FileRoute(Context& c) {
  const std::string& method = c.request.method;
  // HandleDriveRequest has already checked for the prefix and its slash, so this start position is
  // within the path.
  std::string rest = c.request.path.substr(kFiles.size() + 1);
  bool exportRequest = false;
  // "/export" is itself 7 characters, so a longer text guarantees an ID before it: "abc/export"
  // has 10 and is cut to "abc".
  if (rest.size() > 7 && rest.compare(rest.size() - 7, 7, "/export") == 0) {
    exportRequest = true;
    rest.resize(rest.size() - 7);
  }
  if (rest.find('/') != std::string::npos) return GoogleError(404, "notFound", "Not Found");
  if ((method == "PUT" || method == "PATCH") && !exportRequest) {
    if (std::optional<Answer> refused = TakeFields(c, FileSchema())) return *refused;
    return MetadataRequest(c, rest);
  }
  if (method != "GET") return GoogleError(404, "notFound", "Not Found");
  // Downloads and exports answer with bytes rather than JSON, so their fields parameter is not
  // read.
  bool metadata = !exportRequest && c.request.Param("alt") != "media";
  if (metadata) {
    if (std::optional<Answer> refused = TakeFields(c, FileSchema())) return *refused;
  }
  std::optional<DriveItem> item = VisibleItem(c, rest);
  if (!item) return NotFound(rest);
  if (exportRequest) return Export(c, *item);
  if (!metadata) return Download(*item);
  return FileAnswer(c, *item);
}

}  // namespace

Answer HandleDriveRequest(DriveStore& store, const Incoming& request, const std::string& email,
                          std::shared_ptr<const Content> upload) {
  std::optional<Account> account = store.FindAccount(email);
  if (!account) return GoogleError(401, "authError", "Invalid Credentials");
  Context c{store, request, *account, std::nullopt};
  const std::string& path = request.path;
  const std::string& method = request.method;

  // The slash in the prefix test keeps a path such as /upload/drive/v2/files2 out. Only this route
  // takes the received body; the others ignore it.
  if (path == kUploadFiles || path.rfind(kUploadFiles + "/", 0) == 0) return UploadRoute(c, std::move(upload));
  if (path == "/drive/v2/about") {
    if (method != "GET") return MethodNotAllowed();
    if (std::optional<Answer> refused = TakeFields(c, AboutSchema())) return *refused;
    return JsonAnswer(200, AboutJson(c.account, c.Fields()));
  }
  if (path == kFiles || path == kFiles + "/") {
    if (method == "GET") {
      if (std::optional<Answer> refused = TakeFields(c, FileListSchema())) return *refused;
      return List(c);
    }
    if (method == "POST") {
      if (std::optional<Answer> refused = TakeFields(c, FileSchema())) return *refused;
      return MetadataRequest(c, "");
    }
    return MethodNotAllowed();
  }
  if (path.rfind(kFiles + "/", 0) != 0) return GoogleError(404, "notFound", "Not Found");
  return FileRoute(c);
}

}  // namespace nf::emu
