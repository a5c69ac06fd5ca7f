// The credential prompt window: a modal window of kind "CredentialPrompt" with a message, user name,
// password and (optionally) domain edits and OK/Cancel, for the credential stand-ins to show. The UI
// driver fills it like any dialog (type into the edits, click OK).
#pragma once

#include <string>

#include "platform/base/wintypes.h"

namespace nf {

constexpr int kCredentialMessageId = 1000;
constexpr int kCredentialUserId = 1001;
constexpr int kCredentialPasswordId = 1002;
constexpr int kCredentialDomainId = 1003;

struct CredentialDialogRequest {
  HWND owner = nullptr;
  std::u16string caption;
  std::u16string message;
  std::u16string user;  // pre-filled
  std::u16string domain;
  bool showDomain = false;
};

struct CredentialDialogResult {
  bool accepted = false;  // OK; false for Cancel or a close
  std::u16string user;
  std::u16string password;
  std::u16string domain;
};

CredentialDialogResult RunCredentialDialog(const CredentialDialogRequest& request);

}  // namespace nf
