/*
 * Implements credential prompts and target lookups on top of the program's own credential dialog.
 * Objects given to callers are entered in a live map with their kind, and the release functions
 * consult that map before they touch a pointer. Both prompt functions go through ShowPrompt, which
 * records the request and runs the dialog. Passwords are overwritten in the intermediate copies
 * made here once they have been handed on. One non-recursive mutex guards the shared state, so
 * helpers that lock it must be called with it released.
 */
#include "platform/cred/cred.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/win32/credential_dialog.h"

namespace {
constexpr DWORD kInvalidParameter = 87;

struct Identity {
  std::u16string user;
  std::u16string domain;
  std::u16string password;
};

enum class Kind { kText, kTargetInfo, kIdentity };

std::mutex g_mutex;
std::set<std::u16string> g_unknownTargets;
// The number of coming prompts that are to fail; TakeFailure uses up one per call.
int g_failures = 0;
std::vector<nf::CredentialPromptRecord> g_records;
// A pointer that is missing here, or listed under another kind, is ignored by the release
// functions, so a second release does nothing.
std::map<void*, Kind> g_live;

// Writing through a volatile pointer keeps the compiler from dropping the zeroing as a dead store.
// It has to precede clear(), which need not overwrite the characters.
void Wipe(std::u16string& text) {
  volatile char16_t* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

void Track(void* object, Kind kind) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_live[object] = kind;
}

// Removes the object from the live set; false when it is not a live object of that kind.
bool Untrack(void* object, Kind kind) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_live.find(object);
  if (it == g_live.end() || it->second != kind) return false;
  g_live.erase(it);
  return true;
}

LPWSTR CopyText(const std::u16string& text) {
  auto* copy = new WCHAR[text.size() + 1];
  std::memcpy(copy, text.data(), text.size() * sizeof(WCHAR));
  copy[text.size()] = 0;
  Track(copy, Kind::kText);
  return copy;
}

void FreeText(LPWSTR text) {
  if (!text || !Untrack(text, Kind::kText)) return;
  // The zeroing stops at the first terminator, and volatile keeps the writes from being optimised
  // away ahead of the delete.
  for (WCHAR* p = text; *p; ++p) *static_cast<volatile WCHAR*>(p) = 0;
  delete[] text;
}

bool TakeFailure() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_failures <= 0) return false;
  --g_failures;
  return true;
}

void Record(nf::CredentialPromptRecord record) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_records.push_back(std::move(record));
}

std::u16string PromptMessage(const CREDUI_INFOW* info, DWORD authError) {
  std::u16string message = info && info->pszMessageText ? info->pszMessageText : u"";
  if (authError == ERROR_LOGON_FAILURE) message += u"\nThe user name or password is incorrect.";
  return message;
}

nf::CredentialDialogResult ShowPrompt(const CREDUI_INFOW* info, const std::u16string& target, DWORD authError,
                                      const std::u16string& user, const std::u16string& domain, bool sspi) {
  nf::CredentialDialogRequest request;
  request.owner = info ? info->hwndParent : nullptr;
  // Without a caption from the caller the target name serves as the title.
  request.caption = info && info->pszCaptionText ? info->pszCaptionText : target;
  request.message = PromptMessage(info, authError);
  request.user = user;
  request.domain = domain;
  request.showDomain = sspi;
  // Recorded before the dialog runs, so a cancelled prompt is listed too. The record carries the
  // user name but no password.
  Record({target, request.message, authError, user, request.owner, sspi});
  return nf::RunCredentialDialog(request);
}
}  // namespace

BOOL CredGetTargetInfoW(LPCWSTR targetName, DWORD, CREDENTIAL_TARGET_INFORMATIONW** targetInfo) {
  if (!targetName || !targetInfo) return FALSE;
  std::u16string host(targetName);
  {
    // The lock ends with this block because CopyText and Track below take the same mutex and would
    // deadlock.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_unknownTargets.count(host)) return FALSE;
  }
  // The braces null the fields that are not filled in below, and FreeText skips null when CredFree
  // walks them all.
  auto* info = new CREDENTIAL_TARGET_INFORMATIONW{};
  info->TargetName = CopyText(host);
  info->DnsServerName = CopyText(host);
  // The domain is what follows the first dot: srv.corp.local gives corp.local. A name without a
  // dot gives an allocated empty string, not null.
  size_t dot = host.find(u'.');
  info->DnsDomainName = CopyText(dot == std::u16string::npos ? std::u16string() : host.substr(dot + 1));
  info->PackageName = CopyText(u"Negotiate");
  Track(info, Kind::kTargetInfo);
  *targetInfo = info;
  return TRUE;
}

void CredFree(void* buffer) {
  if (!buffer) return;
  auto* info = static_cast<CREDENTIAL_TARGET_INFORMATIONW*>(buffer);
  // The structure's fields are read only after the live map has confirmed the kind. Any other
  // pointer is tried as a text.
  if (Untrack(buffer, Kind::kTargetInfo)) {
    for (LPWSTR text : {info->TargetName, info->NetbiosServerName, info->DnsServerName, info->NetbiosDomainName,
                        info->DnsDomainName, info->DnsTreeName, info->PackageName}) {
      FreeText(text);
    }
    delete info;
    return;
  }
  FreeText(static_cast<LPWSTR>(buffer));
}

DWORD SspiPromptForCredentialsW(LPCWSTR targetName, void* uiInfo, DWORD authError, LPCWSTR,
                                PSEC_WINNT_AUTH_IDENTITY_OPAQUE inputIdentity,
                                PSEC_WINNT_AUTH_IDENTITY_OPAQUE* identity, int* save, DWORD) {
  if (!identity) return kInvalidParameter;
  *identity = nullptr;
  if (TakeFailure()) return kInvalidParameter;
  std::u16string user;
  std::u16string domain;
  {
    // The names are copied under the lock, which is released before the prompt because Record
    // takes it again. An input identity that is not live is ignored and the fields start empty.
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_live.find(inputIdentity);
    if (it != g_live.end() && it->second == Kind::kIdentity) {
      user = static_cast<Identity*>(inputIdentity)->user;
      domain = static_cast<Identity*>(inputIdentity)->domain;
    }
  }
  nf::CredentialDialogResult result = ShowPrompt(static_cast<CREDUI_INFOW*>(uiInfo), targetName ? targetName : u"",
                                                 authError, user, domain, true);
  // The output identity is still null here, so a cancelled prompt leaves nothing to free.
  if (!result.accepted) return ERROR_CANCELLED;
  auto* made = new Identity{result.user, result.domain, result.password};
  // The new identity has its own copy of the password, so the dialog's copy can be wiped.
  Wipe(result.password);
  Track(made, Kind::kIdentity);
  *identity = made;
  if (save) *save = 0;
  return 0;
}

SECURITY_STATUS SspiEncodeAuthIdentityAsStrings(PSEC_WINNT_AUTH_IDENTITY_OPAQUE identity, LPCWSTR* userName,
                                                LPCWSTR* domainName, LPCWSTR* packedCredentials) {
  // Working from a copy lets the lock go before CopyText needs it. The copy holds a password too,
  // hence the wipe at the end.
  Identity copy;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_live.find(identity);
    if (it == g_live.end() || it->second != Kind::kIdentity) return SEC_E_INVALID_HANDLE;
    copy = *static_cast<Identity*>(identity);
  }
  if (userName) *userName = CopyText(copy.user);
  // An empty domain is reported as null. The strings returned here are separate allocations, each
  // to be released with CredFree.
  if (domainName) *domainName = copy.domain.empty() ? nullptr : CopyText(copy.domain);
  if (packedCredentials) *packedCredentials = CopyText(copy.password);
  Wipe(copy.password);
  return SEC_E_OK;
}

void SspiFreeAuthIdentity(PSEC_WINNT_AUTH_IDENTITY_OPAQUE identity) {
  // Removing the entry first means that a repeated call returns before it reaches the freed
  // memory.
  if (!identity || !Untrack(identity, Kind::kIdentity)) return;
  auto* made = static_cast<Identity*>(identity);
  Wipe(made->password);
  delete made;
}

DWORD CredUIPromptForCredentialsW(CREDUI_INFOW* uiInfo, LPCWSTR targetName, void*, DWORD authError, LPWSTR userName,
                                  ULONG userNameSize, LPWSTR password, ULONG passwordSize, BOOL* save, DWORD) {
  // The zero sizes must be refused here: copyInto computes size - 1, which would wrap for an
  // unsigned zero.
  if (!userName || !password || userNameSize == 0 || passwordSize == 0) return kInvalidParameter;
  if (TakeFailure()) return kInvalidParameter;
  nf::CredentialDialogResult result =
      ShowPrompt(uiInfo, targetName ? targetName : u"", authError, std::u16string(userName), u"", false);
  if (!result.accepted) return ERROR_CANCELLED;
  auto copyInto = [](const std::u16string& text, LPWSTR buffer, ULONG size) {
    // Long text is cut to leave room for the terminator: with a size of 5, an 8-character name
    // keeps 4 characters and the zero goes to index 4.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
  };
  copyInto(result.user, userName, userNameSize);
  copyInto(result.password, password, passwordSize);
  Wipe(result.password);
  if (save) *save = FALSE;
  return 0;
}

namespace nf {
void SetCredentialTargetUnknown(const std::u16string& host, bool unknown) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (unknown) {
    g_unknownTargets.insert(host);
  } else {
    g_unknownTargets.erase(host);
  }
}
void SetCredentialPromptFailures(int n) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_failures = n;
}
const std::vector<CredentialPromptRecord>& CredentialPromptRecords() { return g_records; }
void ClearCredentialPromptRecords() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_records.clear();
}
// Strings count separately from the structures that point to them: one result of
// CredGetTargetInfoW adds 5, the structure and its four strings.
int LiveCredentialObjects() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(g_live.size());
}
}  // namespace nf
