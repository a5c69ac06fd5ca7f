// The WinHTTP entry points: argument checks, handle lookup, and the last error of every failure.
#include <cstring>

#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/winhttp/decimal.h"
#include "platform/winhttp/handles.h"
#include "platform/winhttp/request.h"
#include "platform/winhttp/winhttp.h"

using nf::winhttp::Connection;
using nf::winhttp::FindHandle;
using nf::winhttp::FindHandleOf;
using nf::winhttp::Handle;
using nf::winhttp::HandleKind;
using nf::winhttp::Request;
using nf::winhttp::Session;

namespace {

// Returns FALSE so that a BOOL entry point can record the error and leave in one statement. Entry
// points that return a handle set the error themselves and return null.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Request methods report 0 for success and an error code otherwise; this turns that into the BOOL
// convention. On success the thread's last error is left as it was.
BOOL Outcome(DWORD error) { return error ? Fail(error) : TRUE; }

// Null becomes an empty string, so code behind the entry points does not tell an omitted argument
// from an empty one.
std::string Narrow(LPCWSTR text) { return text ? nf::Utf16ToUtf8(text) : std::string(); }

// The returned reference keeps the request alive for the whole call, even if another thread closes
// the handle meanwhile. On failure the last error is already set, so callers just return FALSE.
std::shared_ptr<Request> FindRequest(HINTERNET handle) {
  return FindHandleOf<Request>(handle, HandleKind::Request);
}

// Copies text as UTF-16 into the caller's buffer, WinHTTP style: lengths in bytes, the terminator not
// counted on success and counted in the size asked for when the buffer is too small.
BOOL CopyWideOut(const std::string& text, LPVOID buffer, LPDWORD bufferLength) {
  std::u16string wide = nf::Utf8ToUtf16(text);
  // For "OK" this is (2 + 1) * 2 = 6 bytes. A 5-byte buffer fails and is told 6; a 6-byte one is
  // filled and told 4.
  DWORD needed = static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR));
  // A null buffer is the usual way to ask for the size, whatever length came with it. bufferLength
  // itself must not be null, which callers check first.
  if (!buffer || *bufferLength < needed) {
    *bufferLength = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // c_str() ends in a terminator, so copying the needed bytes writes that too.
  std::memcpy(buffer, wide.c_str(), needed);
  *bufferLength = needed - sizeof(WCHAR);
  return TRUE;
}

template <class Number>
BOOL CopyNumberOut(Number value, LPVOID buffer, LPDWORD bufferLength) {
  // Follows the same size protocol as CopyWideOut, with a fixed size: 4 bytes for a DWORD, 8 for a
  // uint64_t.
  if (!buffer || *bufferLength < sizeof(Number)) {
    *bufferLength = sizeof(Number);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // Copied bytewise because the caller's buffer need not be aligned for the number.
  std::memcpy(buffer, &value, sizeof(Number));
  *bufferLength = sizeof(Number);
  return TRUE;
}

BOOL CopyDwordOut(DWORD value, LPVOID buffer, LPDWORD bufferLength) { return CopyNumberOut(value, buffer, bufferLength); }

// A line break in a value that becomes a header line would start a header of its own.
bool HasLineBreak(LPCWSTR text) {
  // A null text has no line break, so optional arguments can be passed in unchecked.
  for (; text && *text; ++text) {
    if (*text == u'\r' || *text == u'\n') return true;
  }
  return false;
}

// Finds the first header of that name, ignoring case, or null. The pointer leads into head, so it
// must be used while the request's lock is held and the head stays unchanged.
const std::string* HeaderValue(const nf::winhttp::ResponseHead& head, std::string_view name) {
  for (const auto& [headerName, value] : head.headers) {
    if (nf::EqualsIgnoreCase(headerName, name)) return &value;
  }
  return nullptr;
}

}  // namespace

HINTERNET WinHttpOpen(LPCWSTR pszAgentW, DWORD dwAccessType, LPCWSTR pszProxyW, LPCWSTR pszProxyBypassW,
                      DWORD dwFlags) {
  if (dwFlags & WINHTTP_FLAG_ASYNC) {
    SetLastError(ERROR_INVALID_PARAMETER);  // only synchronous use is offered
    return nullptr;
  }
  if (dwAccessType != WINHTTP_ACCESS_TYPE_DEFAULT_PROXY && dwAccessType != WINHTTP_ACCESS_TYPE_NO_PROXY &&
      dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A named proxy needs a name, while the bypass list may be missing. The agent is checked here
  // because it ends up as a header value.
  if ((dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && (!pszProxyW || !*pszProxyW)) || HasLineBreak(pszAgentW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto session = std::make_shared<Session>();
  session->userAgent = Narrow(pszAgentW);
  session->accessType = dwAccessType;
  // With the other access types the proxy arguments are ignored and both lists stay empty.
  if (dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY) {
    session->proxyList = Narrow(pszProxyW);
    session->bypassList = Narrow(pszProxyBypassW);
  }
  return nf::winhttp::RegisterHandle(session);
}

// The port is stored as given, even INTERNET_DEFAULT_PORT, because whether the request is secure
// is not known until WinHttpOpenRequest.
HINTERNET WinHttpConnect(HINTERNET hSession, LPCWSTR pswzServerName, INTERNET_PORT nServerPort, DWORD dwReserved) {
  auto session = FindHandleOf<Session>(hSession, HandleKind::Session);
  // FindHandleOf has set the last error already: invalid handle, or the wrong type for a handle of
  // another kind.
  if (!session) return nullptr;
  if (!pswzServerName || !*pswzServerName || dwReserved != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto connection = std::make_shared<Connection>();
  // This reference keeps the session alive after its own handle is closed.
  connection->session = session;
  connection->host = Narrow(pswzServerName);
  connection->port = nServerPort;
  // Copied by value: changing a timeout on the session later affects connections opened
  // afterwards, not this one.
  connection->timeouts = session->timeouts;
  return nf::winhttp::RegisterHandle(connection);
}

HINTERNET WinHttpOpenRequest(HINTERNET hConnect, LPCWSTR pwszVerb, LPCWSTR pwszObjectName, LPCWSTR pwszVersion,
                             LPCWSTR pwszReferrer, LPCWSTR* ppwszAcceptTypes, DWORD dwFlags) {
  auto connection = FindHandleOf<Connection>(hConnect, HandleKind::Connection);
  if (!connection) return nullptr;
  std::string version = Narrow(pwszVersion);
  // A null or empty version is accepted; other texts must match one of the two exactly, including
  // case.
  if (!version.empty() && version != "HTTP/1.1" && version != "HTTP/1.0") {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool badHeader = HasLineBreak(pwszReferrer);
  // The accept types are an array ended by a null pointer. They are checked before the request is
  // built, so a bad one leaves nothing behind.
  for (LPCWSTR* type = ppwszAcceptTypes; type && *type; ++type) badHeader = badHeader || HasLineBreak(*type);
  if (badHeader) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool secure = (dwFlags & WINHTTP_FLAG_SECURE) != 0;
  std::string verb = pwszVerb && *pwszVerb ? Narrow(pwszVerb) : "GET";
  INTERNET_PORT port = connection->port;
  // The default port depends on the secure flag: 443 with it, 80 without. An explicit port is
  // kept, so a secure request to 8443 stays there.
  if (port == INTERNET_DEFAULT_PORT) port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  // No lock is needed while headers are added below: until RegisterHandle runs, no other thread
  // can reach this request.
  auto request = std::make_shared<Request>(connection, verb, Narrow(pwszObjectName), secure, port);
  if (pwszReferrer && *pwszReferrer) request->AddHeaders("Referer: " + Narrow(pwszReferrer), WINHTTP_ADDREQ_FLAG_ADD);
  if (ppwszAcceptTypes) {
    std::string accept;
    // Joins the types into one header: "text/html" and "image/png" give "Accept: text/html,
    // image/png". An empty array adds no header.
    for (LPCWSTR* type = ppwszAcceptTypes; *type; ++type) accept += (accept.empty() ? "" : ", ") + Narrow(*type);
    if (!accept.empty()) request->AddHeaders("Accept: " + accept, WINHTTP_ADDREQ_FLAG_ADD);
  }
  return nf::winhttp::RegisterHandle(request);
}

BOOL WinHttpAddRequestHeaders(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength, DWORD dwModifiers) {
  auto request = FindRequest(hRequest);
  if (!request) return FALSE;
  if (!lpszHeaders) return Fail(ERROR_INVALID_PARAMETER);
  // A length of -1 means that the text is null-terminated. Otherwise the length counts UTF-16
  // units, not bytes, and no terminator is needed.
  size_t length = dwHeadersLength == static_cast<DWORD>(-1) ? NfWideLength(lpszHeaders) : dwHeadersLength;
  // Declared after request on purpose: locals are destroyed in reverse order, so the mutex is
  // unlocked before the reference goes. If the handle was closed meanwhile, that reference may be
  // the last one and take the mutex with it. The other entry points keep the same order.
  std::lock_guard<std::mutex> lock(request->mutex);
  return Outcome(request->AddHeaders(nf::Utf16ToUtf8(std::u16string_view(lpszHeaders, length)), dwModifiers));
}

// Adds the extra headers first and sends only if they were accepted. The lock is held across both
// steps, so no other call on this handle can slip in between them.
BOOL WinHttpSendRequest(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                        DWORD dwOptionalLength, DWORD dwTotalLength, DWORD_PTR) {
  auto request = FindRequest(hRequest);
  if (!request) return FALSE;
  std::lock_guard<std::mutex> lock(request->mutex);
  if (lpszHeaders) {
    size_t length = dwHeadersLength == static_cast<DWORD>(-1) ? NfWideLength(lpszHeaders) : dwHeadersLength;
    if (DWORD error = request->AddHeaders(nf::Utf16ToUtf8(std::u16string_view(lpszHeaders, length)),
                                          WINHTTP_ADDREQ_FLAG_ADD)) {
      return Fail(error);
    }
  }
  return Outcome(request->Send(lpOptional, dwOptionalLength, dwTotalLength));
}

BOOL WinHttpWriteData(HINTERNET hRequest, LPCVOID lpBuffer, DWORD dwNumberOfBytesToWrite,
                      LPDWORD lpdwNumberOfBytesWritten) {
  auto request = FindRequest(hRequest);
  if (!request) return FALSE;
  // The lock is held until Write returns, so a second thread using the same handle waits for the
  // whole write.
  std::lock_guard<std::mutex> lock(request->mutex);
  return Outcome(request->Write(lpBuffer, dwNumberOfBytesToWrite, lpdwNumberOfBytesWritten));
}

BOOL WinHttpReceiveResponse(HINTERNET hRequest, LPVOID lpReserved) {
  auto request = FindRequest(hRequest);
  if (!request) return FALSE;
  // The reserved argument must be null; this is checked before the lock, so a bad call does not
  // wait for a running one.
  if (lpReserved) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(request->mutex);
  return Outcome(request->Receive());
}

// Picks the value as text first, then hands it out either as UTF-16 or parsed as a number. With
// status 404, the plain query needs 8 bytes and reports 6, while the NUMBER flag yields a 4-byte
// 404.
BOOL WinHttpQueryHeaders(HINTERNET hRequest, DWORD dwInfoLevel, LPCWSTR pwszName, LPVOID lpBuffer,
                         LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) {
  auto request = FindRequest(hRequest);
  if (!request) return FALSE;
  if (!lpdwBufferLength) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(request->mutex);
  const nf::winhttp::ResponseHead* head = request->Head();
  // Without a response head there is nothing to query yet, which is an error of state rather than
  // a missing header.
  if (!head) return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  // Just the first header of a name is served, so a nonzero index counts as past the last one.
  if (lpdwIndex && *lpdwIndex != 0) return Fail(ERROR_WINHTTP_HEADER_NOT_FOUND);

  bool asNumber64 = (dwInfoLevel & WINHTTP_QUERY_FLAG_NUMBER64) != 0;
  bool asNumber = (dwInfoLevel & WINHTTP_QUERY_FLAG_NUMBER) != 0;
  // The low 16 bits name the item; the number flags tested above sit in the higher bits and must
  // be masked off before the switch.
  DWORD level = dwInfoLevel & 0xFFFF;
  std::string value;
  switch (level) {
    case WINHTTP_QUERY_STATUS_CODE:
      value = std::to_string(head->status);
      break;
    case WINHTTP_QUERY_STATUS_TEXT:
      value = head->statusText;
      break;
    case WINHTTP_QUERY_RAW_HEADERS_CRLF:
      value = head->raw;
      break;
    case WINHTTP_QUERY_CONTENT_LENGTH:
    case WINHTTP_QUERY_CONTENT_TYPE:
    case WINHTTP_QUERY_WWW_AUTHENTICATE:
    // The caller's name is used for a custom query and ignored for the others.
    case WINHTTP_QUERY_CUSTOM: {
      std::string name = level == WINHTTP_QUERY_CONTENT_LENGTH ? "Content-Length"
                         : level == WINHTTP_QUERY_CONTENT_TYPE ? "Content-Type"
                         : level == WINHTTP_QUERY_WWW_AUTHENTICATE ? "WWW-Authenticate"
                                                                   : Narrow(pwszName);
      const std::string* found = HeaderValue(*head, name);
      if (!found) return Fail(ERROR_WINHTTP_HEADER_NOT_FOUND);
      // Copied out of the head, so the conversions below work on a string of their own.
      value = *found;
      break;
    }
    default:
      return Fail(ERROR_WINHTTP_INVALID_OPTION);
  }
  if (lpdwIndex) *lpdwIndex = 1;
  if (!asNumber && !asNumber64) return CopyWideOut(value, lpBuffer, lpdwBufferLength);
  // The whole value must be digits: "12" passes, while "12 " or "text/html" fails as an invalid
  // header.
  std::optional<uint64_t> number = nf::winhttp::ParseDecimal(value);
  if (!number) return Fail(ERROR_WINHTTP_INVALID_HEADER);
  // The 64-bit form wins when both flags are set. A Content-Length of 5000000000 comes through
  // here, but is an overflow in the 32-bit form below.
  if (asNumber64) return CopyNumberOut<uint64_t>(*number, lpBuffer, lpdwBufferLength);
  // A length of 4 GiB or more does not fit: saying so beats handing out its low bits.
  if (*number > 0xFFFFFFFFull) return Fail(ERROR_ARITHMETIC_OVERFLOW);
  return CopyDwordOut(static_cast<DWORD>(*number), lpBuffer, lpdwBufferLength);
}

BOOL WinHttpQueryDataAvailable(HINTERNET hRequest, LPDWORD lpdwNumberOfBytesAvailable) {
  auto request = FindRequest(hRequest);
  if (!request) return FALSE;
  std::lock_guard<std::mutex> lock(request->mutex);
  return Outcome(request->Available(lpdwNumberOfBytesAvailable));
}

BOOL WinHttpReadData(HINTERNET hRequest, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead, LPDWORD lpdwNumberOfBytesRead) {
  auto request = FindRequest(hRequest);
  if (!request) return FALSE;
  // Read and Available take the same lock, so neither runs while the other is working on this
  // request.
  std::lock_guard<std::mutex> lock(request->mutex);
  return Outcome(request->Read(lpBuffer, dwNumberOfBytesToRead, lpdwNumberOfBytesRead));
}

// Takes the handle out of the table without waiting for the request's lock. A call already running
// keeps its reference, so the object goes when the last reference does; a parent likewise outlives
// its handle while children hold it.
BOOL WinHttpCloseHandle(HINTERNET hInternet) {
  if (!nf::winhttp::ForgetHandle(hInternet)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

namespace {

// The caller must hold the handle's lock and must have filtered the option, since whatever is not
// connect or send lands in the receive timeout.
BOOL SetTimeoutOption(Handle& handle, DWORD option, DWORD value) {
  std::chrono::milliseconds ms(value);
  switch (option) {
    case WINHTTP_OPTION_CONNECT_TIMEOUT:
      handle.timeouts.connect = ms;
      break;
    case WINHTTP_OPTION_SEND_TIMEOUT:
      handle.timeouts.send = ms;
      break;
    default:
      handle.timeouts.receive = ms;
      break;
  }
  return TRUE;
}

}  // namespace

// Works on handles of each kind, hence FindHandle rather than FindRequest. The supported options
// all take one DWORD, so the buffer is checked before the option: an unknown option with a short
// buffer reports the buffer.
BOOL WinHttpSetOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength) {
  auto handle = FindHandle(hInternet);
  if (!handle) return FALSE;
  if (!lpBuffer || dwBufferLength < sizeof(DWORD)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  DWORD value;
  std::memcpy(&value, lpBuffer, sizeof(DWORD));
  std::lock_guard<std::mutex> lock(handle->mutex);
  switch (dwOption) {
    case WINHTTP_OPTION_CONNECT_TIMEOUT:
    case WINHTTP_OPTION_SEND_TIMEOUT:
    case WINHTTP_OPTION_RECEIVE_TIMEOUT:
    case WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT:
      return SetTimeoutOption(*handle, dwOption, value);
    case WINHTTP_OPTION_SECURITY_FLAGS:
      if (handle->kind != HandleKind::Request) return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
      // The cast is unchecked, so the kind test before it is what makes it valid.
      static_cast<Request&>(*handle).securityFlags = value;
      return TRUE;
    case WINHTTP_OPTION_AUTOLOGON_POLICY:
      if (handle->kind != HandleKind::Request) return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
      // HIGH is the largest of the policy levels, so one comparison rejects values beyond the
      // range.
      if (value > WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH) return Fail(ERROR_INVALID_PARAMETER);
      static_cast<Request&>(*handle).autologonPolicy = value;
      return TRUE;
    default:
      return Fail(ERROR_WINHTTP_INVALID_OPTION);
  }
}

BOOL WinHttpQueryOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufferLength) {
  auto handle = FindHandle(hInternet);
  if (!handle) return FALSE;
  if (!lpdwBufferLength) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(handle->mutex);
  switch (dwOption) {
    case WINHTTP_OPTION_CONNECT_TIMEOUT:
      // SetTimeoutOption stores milliseconds that came from a DWORD, so narrowing the count gives
      // back the value that was set. An untouched connect timeout reads as 60000.
      return CopyDwordOut(static_cast<DWORD>(handle->timeouts.connect.count()), lpBuffer, lpdwBufferLength);
    case WINHTTP_OPTION_SEND_TIMEOUT:
      return CopyDwordOut(static_cast<DWORD>(handle->timeouts.send.count()), lpBuffer, lpdwBufferLength);
    case WINHTTP_OPTION_RECEIVE_TIMEOUT:
    case WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT:
      // Both receive options share one field: setting either changes what the other reports.
      return CopyDwordOut(static_cast<DWORD>(handle->timeouts.receive.count()), lpBuffer, lpdwBufferLength);
    case WINHTTP_OPTION_SECURITY_FLAGS:
    case WINHTTP_OPTION_AUTOLOGON_POLICY: {
      if (handle->kind != HandleKind::Request) return Fail(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
      auto& request = static_cast<Request&>(*handle);
      DWORD value = dwOption == WINHTTP_OPTION_SECURITY_FLAGS ? request.securityFlags : request.autologonPolicy;
      return CopyDwordOut(value, lpBuffer, lpdwBufferLength);
    }
    default:
      return Fail(ERROR_WINHTTP_INVALID_OPTION);
  }
}

BOOL WinHttpSetCredentials(HINTERNET hRequest, DWORD AuthTargets, DWORD AuthScheme, LPCWSTR pwszUserName,
                           LPCWSTR pwszPassword, LPVOID) {
  auto request = FindRequest(hRequest);
  if (!request) return FALSE;
  std::lock_guard<std::mutex> lock(request->mutex);
  // Null and empty names or passwords look the same to SetCredentials, since Narrow maps both to
  // an empty string.
  return Outcome(request->SetCredentials(AuthTargets, AuthScheme, Narrow(pwszUserName), Narrow(pwszPassword)));
}

BOOL WinHttpQueryAuthSchemes(HINTERNET hRequest, LPDWORD lpdwSupportedSchemes, LPDWORD lpdwFirstScheme,
                             LPDWORD pdwAuthTarget) {
  auto request = FindRequest(hRequest);
  if (!request) return FALSE;
  // The three outputs are required together, so QueryAuthSchemes can rely on having somewhere to
  // write.
  if (!lpdwSupportedSchemes || !lpdwFirstScheme || !pdwAuthTarget) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(request->mutex);
  return Outcome(request->QueryAuthSchemes(lpdwSupportedSchemes, lpdwFirstScheme, pdwAuthTarget));
}
