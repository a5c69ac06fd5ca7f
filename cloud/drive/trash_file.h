// Taking back a Drive file the module itself made a moment ago, when its contents never arrived: it goes
// to the trash (the user can still restore it), with the token in the header.
#pragma once

#include <string>

#include "cloud/http/http_command.h"

class CGoogleDocsTrashFileCmd : public CHttpRPCCommand {
 public:
  CGoogleDocsTrashFileCmd(CHttpUrl* url, std::u16string accessToken)
      : CHttpRPCCommand(url), m_accessToken(std::move(accessToken)) {}
  void Execute() override;
  bool BuildRequest(CRPCpkgBuilder& builder) override;
  // The user has already heard why the save failed; a failed clean-up adds no second message.
  void ShowError() override {}

  std::u16string m_accessToken;
};

// Moves the new, empty file to the trash; a failure is silent and leaves it as it is.
void TrashCreatedFile(const std::u16string& fileId, const std::u16string& accessToken);
