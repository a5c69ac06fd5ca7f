/*
 * Carries one request from opening the handles to a usable answer, as four state objects that the
 * runner drives. Initial opens session, connection and request; Open sends headers and body; Sent
 * receives the answer and decides whether to finish, send again or give up; End means the answer
 * can be read. Send and Receive return 0 while the request is not done, and the state entered last
 * decides where it resumes. The data of a run lives in HttpConnection, since the state objects are
 * shared by all runs.
 */
#include "cloud/http/request_states.h"

#include <vector>

#include "cloud/http/credential_prompt.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_url.h"
#include "cloud/http/request_failure.h"
#include "cloud/http/session_cache.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/progress_indicator.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/first_use.h"
#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/version.h"
#include "res/string_ids.h"

namespace {
constexpr const char16_t* kUserAgent = u"KavroShareReview 1.0";
constexpr uint32_t kWriteChunk = 4096;
constexpr DWORD kIgnoreCertificateProblems =
    SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;

// The runner reads the last status and error from the connection record after catching this, so a
// caller with a reason to report must store it first.
[[noreturn]] void RequestFailure() { throw HttpRequestFailure{}; }

bool IsSuccess(DWORD status) { return status == 200 || status == 201 || status == 204 || status == 207; }

// The first scheme the server offers, in the order of preference; never Basic.
DWORD ChooseScheme(DWORD supported) {
  // An offer of NTLM and Digest (2 | 8) gives NTLM: the list is walked by preference, not by bit
  // value.
  for (DWORD scheme : {WINHTTP_AUTH_SCHEME_NEGOTIATE, WINHTTP_AUTH_SCHEME_NTLM, WINHTTP_AUTH_SCHEME_PASSPORT,
                       WINHTTP_AUTH_SCHEME_DIGEST}) {
    if (supported & scheme) return scheme;
  }
  return 0;
}

nf::FirstUse<CHttpRqtStateInitial> g_initial(u"request state Initial");
nf::FirstUse<CHttpRqtStateOpen> g_open(u"request state Open");
nf::FirstUse<CHttpRqtStateSent> g_sent(u"request state Sent");
nf::FirstUse<CHttpRqtStateEnd> g_end(u"request state End");
}  // namespace

CHttpRqtStateInitial& GetInitialState() { return g_initial.Get(); }
CHttpRqtStateOpen& GetOpenState() { return g_open.Get(); }
CHttpRqtStateSent& GetSentState() { return g_sent.Get(); }
CHttpRqtStateEnd& GetEndState() { return g_end.Get(); }

// These defaults end the run when the current state does not override a step. The early returns
// below rely on it: an Open that stops half-way stays in Initial, and the runner's following Send
// then lands here and fails.
void CHttpRequestState::Open(CHttpRequestRunner&, CHttpHeadHelper&) { RequestFailure(); }
int CHttpRequestState::Send(CHttpRequestRunner&, CHttpPkgBuilder&) { RequestFailure(); }
int CHttpRequestState::Receive(CHttpRequestRunner&) { RequestFailure(); }
void CHttpRequestState::Close(CHttpRequestRunner&) { RequestFailure(); }
bool CHttpRequestState::HandleError(DWORD) { return false; }

void CHttpRqtStateInitial::Open(CHttpRequestRunner& runner, CHttpHeadHelper& headHelper) {
  HttpConnection* c = runner.Connection();
  if (!c || !c->m_url) return;
  // A second pass in the same run, for instance after a certificate was accepted, still has the
  // old handles. CloseHandles would not do here, because it also clears the URL and the retry
  // counts.
  CloseConnectionHandles(*c);

  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG proxy{};
  bool named = false;
  if (WinHttpGetIEProxyConfigForCurrentUser(&proxy)) named = proxy.lpszProxy != nullptr && proxy.lpszProxy[0] != 0;
  if (named) {
    c->m_session = WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.lpszProxy, proxy.lpszProxyBypass, 0);
  } else {
    c->m_session = WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, nullptr, nullptr, 0);
  }
  // The strings belong to the caller and are freed only now because WinHttpOpen reads two of them.
  // The record starts zeroed, so a failed query leaves nothing to free.
  for (LPWSTR text : {proxy.lpszAutoConfigUrl, proxy.lpszProxy, proxy.lpszProxyBypass}) {
    if (text) GlobalFree(text);
  }
  if (!c->m_session) return;

  CHttpUrl& url = *c->m_url;
  std::u16string host = url.GetHostName();
  c->m_connection = WinHttpConnect(c->m_session, host.c_str(), url.GetPort(), 0);
  if (!c->m_connection) return;

  std::u16string objectName = headHelper.GetObjectName();
  std::u16string verb = headHelper.GetVerb();
  DWORD flags = url.IsSecure() ? WINHTTP_FLAG_SECURE : WINHTTP_FLAG_REFRESH;
  c->m_request = WinHttpOpenRequest(c->m_connection, verb.c_str(), objectName.c_str(), nullptr, nullptr, nullptr, flags);
  if (!c->m_request) return;

  m_connection = c;
  ApplyCredentials();

  std::u16string headers;
  headHelper.AppendHeaders(headers);
  if (!headers.empty()) {
    WinHttpAddRequestHeaders(c->m_request, headers.c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD);
  }
  runner.Enter(GetOpenState());
}

// Prepares the new request before its first send. Without stored credentials for the origin, the
// low autologon level lets WinHTTP answer a challenge with the current Windows user's logon.
void CHttpRqtStateInitial::ApplyCredentials() {
  HttpConnection* c = m_connection;
  std::u16string origin = c->m_url->GetOrigin();
  CHttpSessionCache& cache = GetHttpSessionCache();
  if (cache.HasCredentials(origin.c_str())) {
    std::u16string user;
    std::u16string password;
    cache.GetCredentials(origin.c_str(), user, password);
    WinHttpSetCredentials(c->m_request, WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_NEGOTIATE, user.c_str(),
                          password.c_str(), nullptr);
    WipeText(password);
  } else {
    DWORD policy = WINHTTP_AUTOLOGON_SECURITY_LEVEL_LOW;
    WinHttpSetOption(c->m_request, WINHTTP_OPTION_AUTOLOGON_POLICY, &policy, sizeof policy);
  }
}

// A return of 0 makes the runner call Open next, any other value leads to Receive. To try again, a
// path must enter Initial before returning 0; one that stays in this state ends the run at the
// inherited Open.
int CHttpRqtStateOpen::Send(CHttpRequestRunner& runner, CHttpPkgBuilder& builder) {
  HttpConnection* c = runner.Connection();
  if (!c || !c->m_request) return 0;
  m_connection = c;
  if (c->m_lastStatus == 403) {
    if (++c->m_forbiddenRetries > kMaxForbiddenRetries) RequestFailure();
    c->m_lastStatus = 0;
    runner.Enter(GetInitialState());
    return 0;
  }
  // The ignore flags belong to the request handle, so each new request to a trusted origin needs
  // them set again.
  if (c->m_url && c->m_url->IsSecure() && GetHttpSessionCache().IsOriginTrusted(c->m_url->GetOrigin().c_str())) {
    DWORD flags = 0;
    DWORD size = sizeof flags;
    WinHttpQueryOption(c->m_request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, &size);
    flags |= kIgnoreCertificateProblems;
    WinHttpSetOption(c->m_request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
  }

  HttpBody body = builder.GetBody();
  bool stream = builder.IsStream();
  BOOL sent;
  if (stream) {
    if (!body.stream) return 0;  // the file could not be opened: the next Open fails the request
    uint64_t length = builder.GetBodyLength();
    DWORD total = static_cast<DWORD>(length);
    // A body of 5 GiB, cast to 32 bits, would be announced as 1 GiB.
    if (length > 0xFFFFFFFFull) {
      // Past what the total can say: the length goes in its own header, so it is never wrapped.
      std::u16string header = u"Content-Length: " + nf::Utf8ToUtf16(std::to_string(length));
      WinHttpAddRequestHeaders(c->m_request, header.c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD);
      total = WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH;
    }
    sent = WinHttpSendRequest(c->m_request, nullptr, 0, nullptr, 0, total, 0);
    // Taken before the writes, whose own failures would overwrite the thread's last error.
    DWORD sendError = sent ? ERROR_SUCCESS : GetLastError();
    uint64_t written = 0;
    DWORD writeError = WriteBodyStream(body.stream, length, written);
    // A failed send makes the writes fail too; the user is told why the send failed. A stream that
    // ends early leaves no failed call behind, so no WinHTTP error goes with it.
    if (!sent || writeError || written < length) {
      c->m_lastError = static_cast<int32_t>(!sent ? sendError : writeError);
      RequestFailure();
    }
  } else {
    uint64_t length = body.bytes ? builder.GetBodyLength() : 0;
    LPVOID data = length ? const_cast<char*>(CallHost<HostByteStringGetChars>(body.bytes)) : nullptr;
    sent = WinHttpSendRequest(c->m_request, nullptr, 0, data, static_cast<DWORD>(length), static_cast<DWORD>(length), 0);
    if (!sent) {
      DWORD error = GetLastError();
      c->m_lastError = static_cast<int32_t>(error);
      if (HandleError(error)) {
        // Starts over with a new request: the next Send finds the origin trusted and sets the
        // ignore flags before sending.
        runner.Enter(GetInitialState());
        return 0;
      }
      RequestFailure();
    }
  }
  runner.Enter(GetSentState());
  return sent;
}

// Reports through total how many bytes WinHTTP took, which Send compares with length to notice a
// stream that ended early.
DWORD CHttpRqtStateOpen::WriteBodyStream(CHttpBodyStream* stream, uint64_t length, uint64_t& total) {
  total = length;  // nothing to write counts as complete
  HttpConnection* c = m_connection;
  if (!c || !c->m_request || !stream || !c->m_url) return ERROR_SUCCESS;
  total = 0;
  // Only a resend demanded by WinHTTP raises this count, so a repeat after a 401 shows the
  // progress again.
  bool firstSend = c->m_resendCount == 0;
  if (firstSend) {
    ShowProgress(kMsgUploadingFile);
    SetProgressRange(0, static_cast<int64_t>(length));
  }
  std::vector<char> chunk(kWriteChunk);
  DWORD writeError = ERROR_SUCCESS;
  for (;;) {
    uint32_t read = stream->Read(chunk.data(), kWriteChunk);
    if (read > 0) {
      DWORD written = 0;
      if (!WinHttpWriteData(c->m_request, chunk.data(), read, &written)) {
        writeError = GetLastError();
        break;
      }
      total += written;
      if (firstSend) AdvanceProgress(written);
    }
    // A short read counts as the end, so a stream must fill the piece while it has data. 10000
    // bytes go as 4096, 4096 and 1808; 8192 bytes need a third read that gives 0.
    if (read < kWriteChunk) break;
  }
  if (firstSend) CloseProgress();
  return writeError;
}

bool CHttpRqtStateOpen::HandleError(DWORD error) {
  return error == ERROR_WINHTTP_SECURE_FAILURE && ConfirmUntrustedCertificate();
}

bool CHttpRqtStateOpen::ConfirmUntrustedCertificate() {
  HttpConnection* c = m_connection;
  if (!c || !c->m_url) return false;
  // Asked once per run: a certificate the ignore flags do not cover fails the second time.
  if (c->m_certificateAsked) return false;
  c->m_certificateAsked = true;
  std::u16string format = LocalizedString(kMsgUntrustedCertificate);
  ScopedWideString message;
  CallHost<HostWideStringFormat>(message.get(), format.c_str(), 0);
  if (ShowMessageBox(message.Text(), MB_YESNO | MB_ICONWARNING) == IDYES) {
    GetHttpSessionCache().TrustOrigin(c->m_url->GetOrigin().c_str());
    return true;
  }
  c->m_userCancelled = 1;
  return false;
}

void CHttpRqtStateSent::Fail(DWORD error) {
  m_connection->m_lastError = static_cast<int32_t>(error);
  RequestFailure();
}

// A return of 1 ends the runner's loop. A return of 0 after entering Open sends on the same
// request handle again without reopening it, because the runner still holds the nonzero result of
// the earlier Send.
int CHttpRqtStateSent::Receive(CHttpRequestRunner& runner) {
  HttpConnection* c = runner.Connection();
  if (!c || !c->m_request) return 0;
  m_connection = c;
  if (!WinHttpReceiveResponse(c->m_request, nullptr)) {
    DWORD error = GetLastError();
    if (error == ERROR_WINHTTP_RESEND_REQUEST) {
      if (++c->m_resendCount > kMaxResends) Fail(error);
      runner.Enter(GetOpenState());
      return 0;
    }
    return ContinueAfterError(runner, error);
  }
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(c->m_request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, nullptr, &status,
                           &size, nullptr)) {
    return ContinueAfterError(runner, GetLastError());
  }
  // A 401 is held back here so that AnswerAuthChallenge can still see whether the previous answer
  // was one too.
  if (status != 401) c->m_lastStatus = static_cast<int32_t>(status);
  if ((status == 401 || status == 403) && !c->m_allowAuth) {
    c->m_lastStatus = static_cast<int32_t>(status);
    RequestFailure();
  }
  if (IsSuccess(status)) {
    runner.Enter(GetEndState());
    return 1;
  }
  if (status == 401) {
    AnswerAuthChallenge();
    runner.Enter(GetOpenState());
    return 0;
  }
  // A 403 is an answer, not a failed call: no WinHTTP error goes with it, and the thread's last error
  // holds whatever an earlier call left there (a refused login's 12015 would open a prompt).
  if (status == 403) return ContinueAfterError(runner, ERROR_SUCCESS);
  // Anything else, 407 included: no proxy credentials exist, so sending again cannot help.
  RequestFailure();
}

// The first 401 of a run tries what is at hand: stored credentials or, without them, the Windows
// logon. If the next answer is a 401 as well, these were refused and the user is prompted; the new
// entry is then read back from the cache below.
void CHttpRqtStateSent::AnswerAuthChallenge() {
  HttpConnection* c = m_connection;
  if (!c || !c->m_request || !c->m_url) return;
  // Only a scheme the session can answer is worth a second try or a prompt. Google's hosts challenge
  // with Bearer, which asks for a token: no credentials help, and the command reports the 401.
  DWORD supported = 0;
  DWORD first = 0;
  DWORD target = 0;
  if (!WinHttpQueryAuthSchemes(c->m_request, &supported, &first, &target) || supported == 0) {
    c->m_lastStatus = 401;
    RequestFailure();
  }
  if (c->m_lastStatus == 401) {
    PromptCredentials();
  } else {
    c->m_lastStatus = 401;
  }
  std::u16string origin = c->m_url->GetOrigin();
  CHttpSessionCache& cache = GetHttpSessionCache();
  if (cache.HasCredentials(origin.c_str())) {
    std::u16string user;
    std::u16string password;
    cache.GetCredentials(origin.c_str(), user, password);
    BOOL set = WinHttpSetCredentials(c->m_request, target, ChooseScheme(supported), user.c_str(), password.c_str(),
                                     nullptr);
    WipeText(password);
    if (!set) RequestFailure();
  } else {
    DWORD policy = WINHTTP_AUTOLOGON_SECURITY_LEVEL_LOW;
    if (!WinHttpSetOption(c->m_request, WINHTTP_OPTION_AUTOLOGON_POLICY, &policy, sizeof policy)) RequestFailure();
  }
}

int CHttpRqtStateSent::ContinueAfterError(CHttpRequestRunner& runner, DWORD error) {
  // Stored before HandleError, which may end the run from within the prompt; the runner then
  // reports this value.
  m_connection->m_lastError = static_cast<int32_t>(error);
  if (!HandleError(error)) RequestFailure();
  runner.Enter(GetOpenState());
  return 0;
}

bool CHttpRqtStateSent::HandleError(DWORD error) {
  if (error != ERROR_WINHTTP_LOGIN_FAILURE) return false;
  PromptCredentials();
  return true;
}

// Counts prompts over the whole run, whichever path asks: three are shown, and a fourth attempt
// fails without a dialog. A dialog that gives no credentials ends the run.
void CHttpRqtStateSent::PromptCredentials() {
  HttpConnection* c = m_connection;
  if (!c || !c->m_url) return;
  if (++c->m_credentialPrompts > kMaxCredentialPrompts) RequestFailure();
  CCredentialPrompt prompt(c->m_url->GetHostName());
  std::u16string user;
  std::u16string password;
  bool given = WindowsMajorVersion() < 6 ? prompt.PromptCredUI(user, password) : prompt.PromptSspi(user, password);
  if (!given) {
    // A cancelled dialog silences the runner's error message; one that failed for another reason
    // does not.
    c->m_userCancelled = prompt.WasCancelled() ? 1 : 0;
    RequestFailure();
  }
  GetHttpSessionCache().StoreCredentials(c->m_url->GetOrigin().c_str(), user.c_str(), password.c_str());
  WipeText(password);
}

// This also clears the status, the URL and the retry counts, so the answer must be read before.
void CHttpRqtStateEnd::Close(CHttpRequestRunner& runner) { runner.CloseHandles(); }
