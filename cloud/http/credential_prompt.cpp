/*
 * Asks the user for a server's credentials through Windows, with either the SSPI prompt or the
 * CredUI one. The constructor looks up the target information that both prompts need; without it
 * they return false and show nothing. Each prompt repeats up to a fixed number of attempts, and a
 * cancel is recorded so that callers can tell it from other failures. The last SSPI identity is
 * kept in a global, outlives the prompt object, and is offered to the next prompt.
 */
#include "cloud/http/credential_prompt.h"

#include <vector>

#include "cloud/http/request_runner.h"
#include "cloud/http/session_cache.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/ui_helpers.h"
#include "platform/kernel/version.h"
#include "res/string_ids.h"

PSEC_WINNT_AUTH_IDENTITY_OPAQUE g_lastSspiIdentity = nullptr;

void ReleaseLastSspiIdentity() {
  if (g_lastSspiIdentity) SspiFreeAuthIdentity(g_lastSspiIdentity);
  g_lastSspiIdentity = nullptr;
}

DWORD WindowsMajorVersion() {
  static const DWORD major = [] {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) ? info.dwMajorVersion : 0;
  }();
  return major;
}

namespace {
std::u16string TextOf(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// The structure borrows the message's characters, so the string must outlive the structure; both
// callers keep it in a local for the whole prompt loop.
CREDUI_INFOW PromptInfo(const std::u16string& message) {
  CREDUI_INFOW info{};
  info.cbSize = 40;
  info.hwndParent = CallHost<HostAppGetMainWindow>();
  info.pszMessageText = message.c_str();
  return info;
}
}  // namespace

CCredentialPrompt::CCredentialPrompt(const std::u16string& hostName) : m_host(hostName) {
  if (!CredGetTargetInfoW(hostName.c_str(), CRED_ALLOW_NAME_RESOLUTION, &m_targetInfo)) {
    m_targetInfo = nullptr;
    return;
  }
  m_displayName = TextOf(m_targetInfo->DnsServerName);
  if (m_displayName.empty()) m_displayName = TextOf(m_targetInfo->DnsDomainName);
  // Trimmed by character set, not by prefix.
  std::u16string trim = m_host + u".";
  // Skips leading characters as long as they occur in the host name or are dots. With host "mail",
  // "mail.example.com" becomes "example.com", while "mail.lima.org" becomes "org"; a name made up
  // of such characters alone becomes empty.
  size_t keep = m_displayName.find_first_not_of(trim);
  m_displayName = keep == std::u16string::npos ? std::u16string() : m_displayName.substr(keep);
}

CCredentialPrompt::~CCredentialPrompt() {
  if (m_targetInfo) CredFree(m_targetInfo);
}

std::u16string CCredentialPrompt::ServerName() const {
  if (!m_targetInfo) return {};
  return m_targetInfo->DnsServerName ? TextOf(m_targetInfo->DnsServerName) : TextOf(m_targetInfo->TargetName);
}

std::u16string CCredentialPrompt::FormatCaption() const {
  std::u16string format = LocalizedString(kMsgConnectingTo);
  std::u16string server = ServerName();
  ScopedWideString message;
  CallHost<HostWideStringFormat>(message.get(), format.c_str(), server.c_str());
  return message.Text();
}

bool CCredentialPrompt::PromptSspi(std::u16string& userName, std::u16string& password) {
  if (!m_targetInfo) return false;
  std::u16string message = FormatCaption();
  CREDUI_INFOW info = PromptInfo(message);
  std::u16string server = ServerName();
  DWORD error = 0;
  for (int attempt = 0; attempt < kMaxSilentPromptFailures; ++attempt) {
    int save = 0;
    DWORD result = SspiPromptForCredentialsW(server.c_str(), &info, error, m_targetInfo->PackageName,
                                             g_lastSspiIdentity, &m_identity, &save, 0);
    if (result == 0) {
      LPCWSTR user = nullptr;
      LPCWSTR domain = nullptr;
      LPCWSTR packed = nullptr;
      // An identity that cannot be turned into strings counts as a failed attempt: control falls
      // through to the code below, and the prompt comes up again.
      if (SspiEncodeAuthIdentityAsStrings(m_identity, &user, &domain, &packed) == SEC_E_OK) {
        userName = TextOf(user);
        // User "ann" with domain "CORP" gives "ann@CORP". The password output receives the packed
        // credentials string from SSPI, not a separate plain password.
        if (domain && *domain) userName += u"@" + TextOf(domain);
        password = TextOf(packed);
        CredFree(const_cast<LPWSTR>(user));
        CredFree(const_cast<LPWSTR>(domain));
        CredFree(const_cast<LPWSTR>(packed));
        // Ownership moves in this order: the old global identity is freed, the new one takes its
        // place, and the member is cleared so that one pointer alone owns it.
        ReleaseLastSspiIdentity();
        g_lastSspiIdentity = m_identity;
        m_identity = nullptr;
        return true;
      }
    } else if (result == ERROR_CANCELLED) {
      m_cancelled = 1;
      return false;
    }
    // Ask again, saying that the logon failed; the identity just given pre-fills the next prompt.
    if (m_identity) {
      ReleaseLastSspiIdentity();
      g_lastSspiIdentity = m_identity;
      m_identity = nullptr;
    }
    error = ERROR_LOGON_FAILURE;
  }
  return false;
}

bool CCredentialPrompt::PromptCredUI(std::u16string& userName, std::u16string& password) {
  if (!m_targetInfo) return false;
  std::u16string message = FormatCaption();
  CREDUI_INFOW info = PromptInfo(message);
  // The prompt call repeats 514 and 257 as the capacities of these buffers, so the numbers must
  // change together. The user name stays in its buffer between attempts and pre-fills the next
  // prompt.
  std::vector<WCHAR> user(514, 0);
  std::vector<WCHAR> secret(257, 0);
  DWORD error = 0;
  auto wipe = [](std::vector<WCHAR>& buffer) {
    // Writing through volatile keeps the optimizer from dropping stores to a buffer that is not
    // read again.
    for (auto& c : buffer) *static_cast<volatile WCHAR*>(&c) = 0;
  };
  for (int attempt = 0; attempt < kMaxSilentPromptFailures; ++attempt) {
    BOOL save = FALSE;
    DWORD result = CredUIPromptForCredentialsW(&info, m_displayName.c_str(), nullptr, error, user.data(), 514,
                                               secret.data(), 257, &save, CREDUI_FLAGS_SHOW_SAVE_CHECK_BOX);
    if (result == 0) {
      userName = user.data();
      password = secret.data();
      wipe(user);
      wipe(secret);
      return true;
    }
    if (result == ERROR_CANCELLED) {
      m_cancelled = 1;
      wipe(secret);
      return false;
    }
    error = ERROR_LOGON_FAILURE;
  }
  wipe(secret);
  return false;
}
