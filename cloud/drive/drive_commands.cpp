/*
 * Sends the module's token and metadata requests to Google and reads the JSON answers. Each
 * Execute passes its headers to RunRpcRequest and gives the answer text to ParseResponse; when
 * that returns false, FailAnswer marks the command failed. The metadata commands share one Execute
 * and differ only in how they parse, while the two POST commands also fill a body in BuildRequest.
 * Results stay in the command's own members, so they mean something only after an Execute that did
 * not fail.
 */
#include "cloud/drive/drive_commands.h"

#include "cloud/drive/drive_api.h"
#include "cloud/drive/drive_item_reader.h"
#include "cloud/drive/json_reader.h"
#include "cloud/http/body_builders.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_url.h"
#include "cloud/http/rpc_command.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/lifecycle/app.h"
#include "platform/base/utf.h"

namespace {
// An answer that does not parse, or lacks what the command needs, fails the command with its message.
void FailAnswer(CHttpCommand& command) {
  command.m_failed = 1;
  // ShowError is virtual, so a command can replace the message, as CGoogleDocsGetSubDirInfoCmd
  // does; m_failed is set either way.
  command.ShowError();
}

// The fallback is looked up when the command executes, so one created with an empty token uses
// whatever token the process holds by then.
std::u16string CurrentAccessToken(const std::u16string& given) {
  return given.empty() ? theApp.m_tokens.m_accessToken : given;
}

}  // namespace

CGoogleDocsGetTokenCmd::CGoogleDocsGetTokenCmd(CHttpUrl* url, std::u16string form)
    : CHttpRPCCommand(url), m_form(std::move(form)) {}

bool CGoogleDocsGetTokenCmd::BuildRequest(CRPCpkgBuilder& builder) {
  std::string body = nf::Utf16ToUtf8(m_form);
  CallHost<HostByteStringSetChars>(builder.body(), body.c_str());
  return true;
}

void CGoogleDocsGetTokenCmd::Execute() {
  std::u16string answer;
  if (!RunRpcRequest(*this, kRequestPostWithQuery, kFormContentType, &answer)) return;
  if (!ParseResponse(answer)) FailAnswer(*this);
}

// Only the access token decides success: an answer without "refresh_token", as a refresh may give,
// is still accepted.
bool CGoogleDocsGetTokenCmd::ParseResponse(const std::u16string& text) {
  JsonAnswer json(text, true);
  if (!json.ok()) return false;
  const cJSON* root = json.root();
  ReadJsonText(root, "token_type", m_tokens.m_tokenType);
  if (const cJSON* expires = JsonMember(root, "expires_in")) {
    // The lifetime in seconds is kept as decimal text, so a JSON 3600 becomes "3600".
    m_tokens.m_expiresIn = nf::Utf8ToUtf16(std::to_string(static_cast<int>(JsonInteger64(expires))));
  }
  ReadJsonText(root, "access_token", m_tokens.m_accessToken);
  ReadJsonText(root, "refresh_token", m_tokens.m_refreshToken);
  return !m_tokens.m_accessToken.empty();
}

void CDriveMetadataCommand::Execute() {
  // Checked before the token is put into a header; a refused command is already failed and shown,
  // so nothing is left to do here.
  if (RefuseUnlessDriveApi(*this)) return;
  std::u16string answer;
  if (!RunRpcRequest(*this, kRequestGetWithQuery, BearerHeader(CurrentAccessToken(m_accessToken)), &answer)) return;
  if (!ParseResponse(answer)) FailAnswer(*this);
}

bool CGoogleDocsGetDircetoryCmd::ParseResponse(const std::u16string& text) {
  JsonAnswer json(text, false);
  if (!json.ok()) return false;
  const cJSON* root = json.root();
  ReadJsonText(root, "id", m_folder.m_id);
  ReadJsonText(root, "title", m_folder.m_title);
  ReadJsonText(root, "parent_id", m_folder.m_parentId);
  ReadJsonText(root, "selfLink", m_folder.m_selfLink);
  ReadJsonText(root, "alternateLink", m_folder.m_alternateLink);
  ReadJsonText(root, "mimeType", m_folder.m_mimeType);
  ReadJsonText(root, "createdDate", m_folder.m_createdDate);
  ReadJsonText(root, "modifiedDate", m_folder.m_modifiedDate);
  ReadJsonText(root, "modifiedByMeDate", m_folder.m_modifiedByMeDate);
  // The ID and the self link are required; a missing title, date or other field does not fail the
  // command.
  return !m_folder.m_id.empty() && !m_folder.m_selfLink.empty();
}

// Items are appended to the lists already in the cache, so successive pages add up, and reading
// the same page twice would file its items twice.
bool CGoogleDocsGetSubDircetoryCmd::ParseResponse(const std::u16string& text) {
  JsonAnswer json(text, false);
  if (!json.ok()) return false;
  const cJSON* root = json.root();
  const cJSON* items = JsonMember(root, "items");
  // An empty folder still has an "items" array and succeeds; an answer without the array fails.
  if (!cJSON_IsArray(items)) return false;
  // With no cache set, the answer is only checked for its shape, and the next page's link is not
  // read.
  if (!m_folderCache) return true;
  ReadJsonText(root, "nextLink", m_nextLink);
  const cJSON* element = nullptr;
  cJSON_ArrayForEach(element, items) {
    // A new item for each element, because ReadDriveItem leaves fields alone when their member is
    // missing and old values would carry over.
    CDriveItem item;
    ReadDriveItem(element, item, DriveItemSource::kListing);
    if (item.m_deleted) continue;
    std::u16string extension = TitleExtension(item.m_title);
    // Both conditions must hold: a title ending in ".gdoc" is kept when its type code is not a
    // Google one.
    if (IsGoogleNativeType(item.m_typeCode) &&
        (nf::EqualsIgnoreCase(extension, u".gsheet") || nf::EqualsIgnoreCase(extension, u".gdoc") ||
         nf::EqualsIgnoreCase(extension, u".gslides"))) {
      continue;
    }
    (*m_folderCache)[item.m_parentId].push_back(std::move(item));
  }
  return true;
}

bool CGoogleDocsGetSubDirInfoCmd::ParseResponse(const std::u16string& text) {
  JsonAnswer json(text, false);
  if (!json.ok()) return false;
  // Read as a single item, the MIME type "application/pdf" marks a PDF even if the title lacks the
  // extension, and m_parentId is not filled.
  ReadDriveItem(json.root(), m_item, DriveItemSource::kSingleItem);
  return !m_item.m_id.empty();
}

void CGoogleDocsGetSubDirInfoCmd::ShowError() {
  if (!m_enabled) {
    CHttpErrorHandler::ShowError();
    return;
  }
  // Lets the caller tell an item that is gone from other failures; the command still counts as
  // failed.
  if (m_error && m_error->httpStatus == 404) m_item.m_deleted = true;
}

bool CGoogleDocsGetAboutCmd::ParseResponse(const std::u16string& text) {
  JsonAnswer json(text, false);
  if (!json.ok()) return false;
  const cJSON* user = JsonMember(json.root(), "user");
  if (!user) return false;
  ReadJsonText(user, "displayName", m_displayName);
  ReadJsonText(user, "emailAddress", m_email);
  // The address is what identifies the account here, so a missing display name is accepted.
  return !m_email.empty();
}

CGoogleDocsCreateFileCmd::CGoogleDocsCreateFileCmd(CHttpUrl* url, int kind) : CHttpRPCCommand(url), m_kind(kind) {}

std::u16string CGoogleDocsCreateFileCmd::MimeType() const {
  switch (m_kind) {
    case 0: {
      // The length test comes first because size() - 5 would wrap around for a shorter title and
      // make substr throw; "a.ppdf" has 6 units and compares from index 1.
      bool ppdf = m_title.size() >= 5 && nf::EqualsIgnoreCase(m_title.substr(m_title.size() - 5), u".ppdf");
      return ppdf ? u"application/octet-stream" : u"application/pdf";
    }
    case 1:
      return u"application/vnd.google-apps.document";
    case 2:
      return u"application/vnd.google-apps.spreadsheet";
    case 3:
      return u"application/vnd.google-apps.presentation";
    default:
      return u"application/octet-stream";
  }
}

bool CGoogleDocsCreateFileCmd::BuildRequest(CRPCpkgBuilder& builder) {
  auto utf8 = [](const std::u16string& text) {
    ScopedWideString wide(text);
    ScopedByteString bytes;
    // The result is returned by value, and cJSON_CreateString copies its text, so the temporaries
    // in the calls below may end with their statements.
    CallHost<HostWideStringToUtf8>(wide.get(), bytes.get());
    return bytes.Text();
  };
  cJSON* object = cJSON_CreateObject();
  cJSON_AddItemToObject(object, "title", cJSON_CreateString(utf8(m_title).c_str()));
  cJSON_AddItemToObject(object, "mimeType", cJSON_CreateString(utf8(MimeType()).c_str()));
  // Drive v2 expects "parents" as an array of objects, giving "parents":[{"id":"..."}] with the
  // one target folder.
  cJSON* parents = cJSON_CreateArray();
  cJSON* parent = cJSON_CreateObject();
  cJSON_AddItemToObject(parent, "id", cJSON_CreateString(utf8(m_parentId).c_str()));
  cJSON_AddItemToArray(parents, parent);
  cJSON_AddItemToObject(object, "parents", parents);
  char* printed = cJSON_Print(object);
  CallHost<HostByteStringSetChars>(builder.body(), "");
  CallHost<HostByteStringAppendChars>(builder.body(), printed ? printed : "");
  cJSON_free(printed);
  // Deleting the root frees the whole tree, as every node was added to it; the printed text is a
  // separate allocation and is freed on its own.
  cJSON_Delete(object);
  return true;
}

void CGoogleDocsCreateFileCmd::Execute() {
  if (RefuseUnlessDriveApi(*this)) return;
  // Two header lines in one string, parted by CRLF, with none after the last.
  std::u16string headers =
      BearerHeader(CurrentAccessToken(m_accessToken)) + u"\r\nContent-Type: application/json; charset=UTF-8";
  std::u16string answer;
  if (!RunRpcRequest(*this, kRequestPostWithQuery, headers, &answer)) return;
  if (!ParseResponse(answer)) FailAnswer(*this);
}

bool CGoogleDocsCreateFileCmd::ParseResponse(const std::u16string& text) {
  JsonAnswer json(text, false);
  if (!json.ok()) return false;
  ReadJsonText(json.root(), "id", m_fileId);
  // Without an ID the new file could not be addressed later, so such an answer counts as a failure
  // even though the request went through.
  return !m_fileId.empty();
}
