// Credential target information and the two credential prompts (SSPI and the older CredUI). The prompts
// are real modal windows of the window system, answered by whoever drives it.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

constexpr DWORD CRED_ALLOW_NAME_RESOLUTION = 0x1;
constexpr DWORD ERROR_CANCELLED = 1223;
constexpr DWORD ERROR_LOGON_FAILURE = 1326;
constexpr DWORD ERROR_NOT_FOUND = 1168;
constexpr DWORD CREDUI_FLAGS_SHOW_SAVE_CHECK_BOX = 0x40;
using SECURITY_STATUS = LONG;
constexpr SECURITY_STATUS SEC_E_OK = 0;
constexpr SECURITY_STATUS SEC_E_INVALID_HANDLE = static_cast<SECURITY_STATUS>(0x80090301);

struct CREDENTIAL_TARGET_INFORMATIONW {
  LPWSTR TargetName;
  LPWSTR NetbiosServerName;
  LPWSTR DnsServerName;
  LPWSTR NetbiosDomainName;
  LPWSTR DnsDomainName;
  LPWSTR DnsTreeName;
  LPWSTR PackageName;
  ULONG Flags;
  DWORD CredTypeCount;
  DWORD* CredTypes;
};

struct CREDUI_INFOW {
  DWORD cbSize;
  HWND hwndParent;
  LPCWSTR pszMessageText;
  LPCWSTR pszCaptionText;
  HBITMAP hbmBanner;
};

// An SSPI identity: user, domain and password, owned by the platform.
using PSEC_WINNT_AUTH_IDENTITY_OPAQUE = void*;

BOOL CredGetTargetInfoW(LPCWSTR targetName, DWORD flags, CREDENTIAL_TARGET_INFORMATIONW** targetInfo);
// Releases what the credential functions hand out; secrets are wiped first.
void CredFree(void* buffer);

DWORD SspiPromptForCredentialsW(LPCWSTR targetName, void* uiInfo, DWORD authError, LPCWSTR package,
                                PSEC_WINNT_AUTH_IDENTITY_OPAQUE inputIdentity,
                                PSEC_WINNT_AUTH_IDENTITY_OPAQUE* identity, int* save, DWORD flags);
SECURITY_STATUS SspiEncodeAuthIdentityAsStrings(PSEC_WINNT_AUTH_IDENTITY_OPAQUE identity, LPCWSTR* userName,
                                                LPCWSTR* domainName, LPCWSTR* packedCredentials);
void SspiFreeAuthIdentity(PSEC_WINNT_AUTH_IDENTITY_OPAQUE identity);

DWORD CredUIPromptForCredentialsW(CREDUI_INFOW* uiInfo, LPCWSTR targetName, void* reserved, DWORD authError,
                                  LPWSTR userName, ULONG userNameSize, LPWSTR password, ULONG passwordSize,
                                  BOOL* save, DWORD flags);

namespace nf {
// Hosts for which the platform has no target information (every prompt then shows nothing).
void SetCredentialTargetUnknown(const std::u16string& host, bool unknown = true);
// The next n prompt calls fail at once without showing anything (ERROR_INVALID_PARAMETER).
void SetCredentialPromptFailures(int n);
struct CredentialPromptRecord {
  std::u16string target;
  std::u16string message;
  DWORD authError;
  std::u16string prefilledUser;
  HWND parent;
  bool sspi;
};
const std::vector<CredentialPromptRecord>& CredentialPromptRecords();
void ClearCredentialPromptRecords();
// Identities and strings handed out and not yet released.
int LiveCredentialObjects();
}  // namespace nf
