// Google's endpoints as the module addresses them.
#pragma once

#include <string>

class CHttpCommand;
class CHttpUrl;

constexpr const char16_t* kDriveApiHost = u"www.googleapis.com";
constexpr const char16_t* kTokenEndpoint = u"https://www.googleapis.com/oauth2/v3/token";
constexpr const char16_t* kDriveFilesEndpoint = u"https://www.googleapis.com/drive/v2/files";

// The access token goes only to https addresses on the Drive API host.
[[nodiscard]] bool IsDriveApiUrl(const CHttpUrl& url);
// For a command that would send the token elsewhere: fails it (shown once) and gives true.
[[nodiscard]] bool RefuseUnlessDriveApi(CHttpCommand& command);
// "Authorization: Bearer " and the token.
std::u16string BearerHeader(const std::u16string& accessToken);
// Percent-encodes a form or query value (everything but unreserved characters).
std::u16string FormEncode(const std::u16string& value);
// Decodes %XX escapes (and '+' as a blank) once, as a redirect address carries its values.
std::u16string FormDecode(const std::u16string& value);

// The first page of a folder listing, without the access token.
std::u16string FolderListingUrl(const std::u16string& folderId);
// A single item's metadata address.
std::u16string ItemUrl(const std::u16string& fileId);
