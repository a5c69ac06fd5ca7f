// The requests the module sends to Google: token exchange and refresh, root folder, a listing page, one
// item, the signed-in account and the creation of a file. Metadata requests carry the access token in
// the Authorization header, and only to the Drive API host.
#pragma once

#include <string>

#include "cloud/drive/drive_records.h"
#include "cloud/http/http_command.h"

class CGoogleDocsGetTokenCmd : public CHttpRPCCommand {
 public:
  // The form-encoded parameters go in the body.
  CGoogleDocsGetTokenCmd(CHttpUrl* url, std::u16string form);
  void Execute() override;
  bool BuildRequest(CRPCpkgBuilder& builder) override;
  // False when the answer is not JSON or has no access token.
  [[nodiscard]] bool ParseResponse(const std::u16string& text);

  COAuthTokenSet m_tokens;
  std::u16string m_form;
};

// A metadata request: the token goes in the header.
class CDriveMetadataCommand : public CHttpRPCCommand {
 public:
  CDriveMetadataCommand(CHttpUrl* url, std::u16string accessToken)
      : CHttpRPCCommand(url), m_accessToken(std::move(accessToken)) {}
  void Execute() override;
  [[nodiscard]] virtual bool ParseResponse(const std::u16string& text) = 0;

  std::u16string m_accessToken;
};

class CGoogleDocsGetDircetoryCmd : public CDriveMetadataCommand {
 public:
  using CDriveMetadataCommand::CDriveMetadataCommand;
  [[nodiscard]] bool ParseResponse(const std::u16string& text) override;
  CDriveFileFields m_folder;
};

class CGoogleDocsGetSubDircetoryCmd : public CDriveMetadataCommand {
 public:
  using CDriveMetadataCommand::CDriveMetadataCommand;
  [[nodiscard]] bool ParseResponse(const std::u16string& text) override;
  DriveFolderCache* m_folderCache = nullptr;
  std::u16string m_nextLink;
};

class CGoogleDocsGetSubDirInfoCmd : public CDriveMetadataCommand {
 public:
  using CDriveMetadataCommand::CDriveMetadataCommand;
  // False when the answer is not an item with an ID.
  [[nodiscard]] bool ParseResponse(const std::u16string& text) override;
  // Shows nothing; a 404 marks the item deleted.
  void ShowError() override;
  CDriveItem m_item;
};

class CGoogleDocsGetAboutCmd : public CDriveMetadataCommand {
 public:
  using CDriveMetadataCommand::CDriveMetadataCommand;
  [[nodiscard]] bool ParseResponse(const std::u16string& text) override;
  std::u16string m_displayName;
  std::u16string m_email;
};

class CGoogleDocsCreateFileCmd : public CHttpRPCCommand {
 public:
  CGoogleDocsCreateFileCmd(CHttpUrl* url, int kind);
  void Execute() override;
  bool BuildRequest(CRPCpkgBuilder& builder) override;
  [[nodiscard]] bool ParseResponse(const std::u16string& text);
  std::u16string GetFileId() const { return m_fileId; }
  // The MIME type the new file gets.
  std::u16string MimeType() const;

  std::u16string m_title;
  std::u16string m_parentId;
  std::u16string m_fileId;
  int m_kind;
  // Empty: the process's current access token.
  std::u16string m_accessToken;
};

// The code as the redirect address holds it (still percent-encoded); the verifier of the sign-in's PKCE.
[[nodiscard]] int ExchangeAuthorizationCode(const std::u16string& code, COAuthTokenSet& tokens,
                                            const std::u16string& codeVerifier = u"");
[[nodiscard]] int RefreshAccessToken(const std::u16string& refreshToken, COAuthTokenSet& tokens);
[[nodiscard]] int GetRootFolder(const std::u16string& accessToken, CDriveFileFields& out);
[[nodiscard]] int GetAccountEmail(const std::u16string& accessToken, std::u16string& out);
