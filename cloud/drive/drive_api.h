// Google's endpoints as the module addresses them. Every request address is built here, by
// `kGoogleAddresses`, from two origins; a caller asks for "the item address of ID" and never writes a
// host or a path of its own.
#pragma once

#include <string>
#include <string_view>

class CHttpCommand;
class CHttpUrl;

// The module keeps Google's real origins; tests reach the emulator through the connect-to map.
struct GoogleOrigins {
  std::u16string_view driveApi = u"https://www.googleapis.com";
  std::u16string_view token = u"https://www.googleapis.com";
  std::u16string_view authorization = u"https://accounts.google.com";
};

class GoogleAddresses {
 public:
  constexpr explicit GoogleAddresses(GoogleOrigins origins = {}) : origins_(origins) {}
  [[nodiscard]] constexpr const GoogleOrigins& origins() const { return origins_; }

  // The OAuth token endpoint; what a token request says goes in its form body (TokenExchangeForm,
  // TokenRefreshForm), never into its request line.
  [[nodiscard]] std::u16string Token() const;
  // The page the browser opens to sign in: every value percent-encoded where it is put in, the state of
  // this sign-in and its PKCE challenge (S256) after the fixed parameters.
  [[nodiscard]] std::u16string Authorization(std::u16string_view clientId, std::u16string_view redirectUri,
                                             std::u16string_view scope, std::u16string_view state,
                                             std::u16string_view codeChallenge) const;
  [[nodiscard]] std::u16string About() const;
  // The files collection, where a new file is created.
  [[nodiscard]] std::u16string Files() const;
  // An item's metadata; "root" names the account's root folder.
  [[nodiscard]] std::u16string Item(std::u16string_view fileId) const;
  [[nodiscard]] std::u16string Root() const { return Item(u"root"); }
  // The first page of a folder's listing; the next ones are the pages' "nextLink".
  [[nodiscard]] std::u16string Listing(std::u16string_view folderId) const;
  // A file's contents, and a Google document's contents as PDF.
  [[nodiscard]] std::u16string Media(std::u16string_view fileId) const;
  [[nodiscard]] std::u16string PdfExport(std::u16string_view fileId) const;
  // Where new contents of an existing file are sent.
  [[nodiscard]] std::u16string Upload(std::u16string_view fileId) const;

 private:
  GoogleOrigins origins_;
};

// The addresses of every request of the module.
inline constexpr GoogleAddresses kGoogleAddresses{};

// The form bodies of the two token requests; the client ID is the configured one with its domain suffix.
// The exchange sends the PKCE verifier of the sign-in when there is one.
[[nodiscard]] std::u16string TokenExchangeForm(std::u16string_view code, std::u16string_view clientId,
                                               std::u16string_view clientSecret, std::u16string_view redirectUri,
                                               std::u16string_view codeVerifier = {});
[[nodiscard]] std::u16string TokenRefreshForm(std::u16string_view refreshToken, std::u16string_view clientId,
                                              std::u16string_view clientSecret, std::u16string_view redirectUri);

// The access token goes only to https addresses on the Drive API's host and port.
[[nodiscard]] bool IsDriveApiUrl(const CHttpUrl& url);
// For a command that would send the token elsewhere: fails it (shown once) and gives true.
[[nodiscard]] bool RefuseUnlessDriveApi(CHttpCommand& command);
// "Authorization: Bearer " and the token.
[[nodiscard]] std::u16string BearerHeader(const std::u16string& accessToken);
