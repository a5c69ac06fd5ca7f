/*
 * Builds the addresses and form bodies for Google sign-in and Drive v2 requests, and checks that a
 * command's URL points at the Drive API. Addresses join an origin from origins_ with a fixed path,
 * and file ids are encoded before they go in. The check compares against the same kind of origin,
 * taken from kGoogleAddresses, so a changed Drive origin there moves the check with it.
 */
#include "cloud/drive/drive_api.h"

#include "cloud/http/http_command.h"
#include "cloud/http/http_url.h"
#include "cloud/http/percent_codec.h"
#include "platform/base/utf.h"

namespace {
// The partial-response field list of a listing page, its blanks as they stand (the platform escapes them
// in the request line).
constexpr std::u16string_view kListingFields =
    u"nextLink,+items(id,+title,+etag,+parents(+id),+labels(+hidden, +trashed),+owners(+emailAddress, "
    u"+displayName),+selfLink,+mimeType,+createdDate,+modifiedDate,+modifiedByMeDate,+fileSize)";

std::u16string Joined(std::u16string_view origin, std::u16string_view path) {
  std::u16string out(origin);
  out += path;
  return out;
}
}  // namespace

std::u16string GoogleAddresses::Token() const { return Joined(origins_.token, u"/oauth2/v3/token"); }

std::u16string GoogleAddresses::Authorization(std::u16string_view clientId, std::u16string_view redirectUri,
                                              std::u16string_view scope, std::u16string_view state,
                                              std::u16string_view codeChallenge) const {
  // The challenge is sent as S256, so it must be the SHA-256 form of the verifier that
  // TokenExchangeForm later sends, not the verifier itself.
  return Joined(origins_.authorization, u"/o/oauth2/auth?") +
         FormText({{u"client_id", clientId},
                   {u"redirect_uri", redirectUri},
                   {u"scope", scope},
                   {u"response_type", u"code"},
                   {u"access_type", u"offline"},
                   {u"approval_prompt", u"force"},
                   {u"state", state},
                   {u"code_challenge", codeChallenge},
                   {u"code_challenge_method", u"S256"}});
}

std::u16string GoogleAddresses::About() const { return Joined(origins_.driveApi, u"/drive/v2/about"); }

std::u16string GoogleAddresses::Files() const { return Joined(origins_.driveApi, u"/drive/v2/files"); }

// Encoding keeps a slash or question mark in an id from changing the path. Media and PdfExport
// build on this result, so they must not encode the id again.
std::u16string GoogleAddresses::Item(std::u16string_view fileId) const {
  return Files() + u"/" + FormEncode(fileId);
}

std::u16string GoogleAddresses::Listing(std::u16string_view folderId) const {
  std::u16string out = Files() + u"/?fields=";
  out += kListingFields;
  // The query is already escaped here, with %27 for the quotes around the id and %3D for the
  // equals sign. Folder "abc" gives q=%27abc%27+in+parents+and+trashed+%3D+false, which selects
  // the direct children that are not in the trash.
  out += u"&q=%27" + FormEncode(folderId) + u"%27+in+parents+and+trashed+%3D+false";
  // One page holds at most 1000 items; nextLink in the field list is what leads to the following
  // page.
  out += u"&maxResults=1000&orderBy=title_natural";
  return out;
}

std::u16string GoogleAddresses::Media(std::u16string_view fileId) const { return Item(fileId) + u"?alt=media"; }

std::u16string GoogleAddresses::PdfExport(std::u16string_view fileId) const {
  return Item(fileId) + u"/export?mimeType=application/pdf";
}

// Uploads have their own path prefix, so this cannot be built from Item and encodes the id itself.
std::u16string GoogleAddresses::Upload(std::u16string_view fileId) const {
  return Joined(origins_.driveApi, u"/upload/drive/v2/files/") + FormEncode(fileId) + u"?uploadType=media";
}

std::u16string TokenExchangeForm(std::u16string_view code, std::u16string_view clientId,
                                 std::u16string_view clientSecret, std::u16string_view redirectUri,
                                 std::u16string_view codeVerifier) {
  std::u16string form = FormText({{u"code", code},
                                  {u"client_id", clientId},
                                  {u"client_secret", clientSecret},
                                  {u"redirect_uri", redirectUri},
                                  {u"grant_type", u"authorization_code"}});
  // An empty verifier leaves the field out altogether instead of sending it blank; the ampersand
  // is added by hand because the two forms are built separately.
  if (!codeVerifier.empty()) form += u"&" + FormText({{u"code_verifier", codeVerifier}});
  return form;
}

std::u16string TokenRefreshForm(std::u16string_view refreshToken, std::u16string_view clientId,
                                std::u16string_view clientSecret, std::u16string_view redirectUri) {
  return FormText({{u"refresh_token", refreshToken},
                   {u"client_id", clientId},
                   {u"client_secret", clientSecret},
                   {u"redirect_uri", redirectUri},
                   {u"grant_type", u"refresh_token"}});
}

bool IsDriveApiUrl(const CHttpUrl& url) {
  const CHttpUrl api(std::u16string(kGoogleAddresses.origins().driveApi).c_str());
  return url.HasComponents() && api.HasComponents() && nf::EqualsIgnoreCase(url.GetScheme(), u"https") &&
         nf::EqualsIgnoreCase(url.GetHostName(), api.GetHostName()) && url.GetPort() == api.GetPort();
}

// True means refused, so the caller must stop there. A command without a URL is refused too, and
// the failure is marked before ShowError runs.
bool RefuseUnlessDriveApi(CHttpCommand& command) {
  if (command.m_url && IsDriveApiUrl(*command.m_url)) return false;
  command.m_failed = 1;
  command.ShowError();
  return true;
}

// Gives the whole header line, name included, with no line ending.
std::u16string BearerHeader(const std::u16string& accessToken) { return u"Authorization: Bearer " + accessToken; }
