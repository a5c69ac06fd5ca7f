// WinHTTP stand-in: synchronous sessions, connections and requests on libcurl, URL cracking and the
// user's proxy settings. Names, parameter order and constants are WinHTTP's.
#pragma once

#include <chrono>

#include <string>

#include "platform/base/win_errors.h"
#include "platform/base/wintypes.h"

using HINTERNET = LPVOID;
using INTERNET_PORT = WORD;
using INTERNET_SCHEME = int;
using HGLOBAL = HANDLE;
using LPDWORD = DWORD*;

// Access types of WinHttpOpen.
constexpr DWORD WINHTTP_ACCESS_TYPE_DEFAULT_PROXY = 0;
constexpr DWORD WINHTTP_ACCESS_TYPE_NO_PROXY = 1;
// Only with this access type do the proxy name and bypass list given to WinHttpOpen matter.
constexpr DWORD WINHTTP_ACCESS_TYPE_NAMED_PROXY = 3;
// These are macros for nullptr, so one form fits parameters of different pointer types.
#define WINHTTP_NO_PROXY_NAME nullptr
#define WINHTTP_NO_PROXY_BYPASS nullptr
#define WINHTTP_NO_REFERER nullptr
#define WINHTTP_DEFAULT_ACCEPT_TYPES nullptr
#define WINHTTP_NO_ADDITIONAL_HEADERS nullptr
#define WINHTTP_NO_REQUEST_DATA nullptr
#define WINHTTP_HEADER_NAME_BY_INDEX nullptr
#define WINHTTP_NO_HEADER_INDEX nullptr
constexpr DWORD WINHTTP_FLAG_ASYNC = 0x10000000;
// The total length of WinHttpSendRequest for a body whose Content-Length header the caller adds.
constexpr DWORD WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH = 0;

// In WinHTTP, 0 asks for the usual port of the scheme: 80 for HTTP and 443 for HTTPS.
constexpr INTERNET_PORT INTERNET_DEFAULT_PORT = 0;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;
// These are the values that nScheme of URL_COMPONENTS takes.
constexpr INTERNET_SCHEME INTERNET_SCHEME_HTTP = 1;
constexpr INTERNET_SCHEME INTERNET_SCHEME_HTTPS = 2;

// Request flags of WinHttpOpenRequest.
constexpr DWORD WINHTTP_FLAG_SECURE = 0x00800000;
constexpr DWORD WINHTTP_FLAG_REFRESH = 0x00000100;
// The same bit as WINHTTP_FLAG_REFRESH, so the two cannot be told apart in a flags word.
constexpr DWORD WINHTTP_FLAG_BYPASS_PROXY_CACHE = WINHTTP_FLAG_REFRESH;

// WinHttpAddRequestHeaders modifiers.
constexpr DWORD WINHTTP_ADDREQ_FLAG_ADD = 0x20000000;
// Combined with WINHTTP_ADDREQ_FLAG_ADD, a header is replaced if present and added if not. The ADD
// bit has the same value as WINHTTP_QUERY_FLAG_NUMBER, so modifiers of the two calls must not be
// mixed.
constexpr DWORD WINHTTP_ADDREQ_FLAG_REPLACE = 0x80000000;

// WinHttpQueryHeaders info levels and modifiers.
constexpr DWORD WINHTTP_QUERY_CONTENT_TYPE = 1;
constexpr DWORD WINHTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD WINHTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD WINHTTP_QUERY_STATUS_TEXT = 20;
constexpr DWORD WINHTTP_QUERY_RAW_HEADERS_CRLF = 22;
constexpr DWORD WINHTTP_QUERY_WWW_AUTHENTICATE = 40;
// The header is then chosen by the name argument. This level fills the low 16 bits and the
// modifiers lie above them, so the two parts can be separated: status code as a number is 19 |
// 0x20000000 = 0x20000013.
constexpr DWORD WINHTTP_QUERY_CUSTOM = 65535;
// The number is a DWORD, which ends at 4294967295; a larger length needs the 64-bit modifier.
constexpr DWORD WINHTTP_QUERY_FLAG_NUMBER = 0x20000000;
// As a 64-bit number: lengths of 4 GiB and more.
constexpr DWORD WINHTTP_QUERY_FLAG_NUMBER64 = 0x08000000;

// Options.
constexpr DWORD WINHTTP_OPTION_CONNECT_TIMEOUT = 3;
// The timeout options take a DWORD in milliseconds.
constexpr DWORD WINHTTP_OPTION_SEND_TIMEOUT = 5;
constexpr DWORD WINHTTP_OPTION_RECEIVE_TIMEOUT = 6;
constexpr DWORD WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT = 7;
// The value is a mask of the SECURITY_FLAG_IGNORE_ bits below.
constexpr DWORD WINHTTP_OPTION_SECURITY_FLAGS = 31;
constexpr DWORD WINHTTP_OPTION_AUTOLOGON_POLICY = 77;
// The numbers do not follow the strictness: medium is 0, low 1 and high 2. Compare for equality,
// not with less or greater.
constexpr DWORD WINHTTP_AUTOLOGON_SECURITY_LEVEL_MEDIUM = 0;
constexpr DWORD WINHTTP_AUTOLOGON_SECURITY_LEVEL_LOW = 1;
constexpr DWORD WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH = 2;
// Each bit excuses one kind of certificate failure, as FlagThatIgnores in tls_policy.cpp maps
// them. For example, 0x100 | 0x2000 = 0x2100 accepts an unknown CA and an expired certificate, but
// still refuses a wrong host name.
constexpr DWORD SECURITY_FLAG_IGNORE_UNKNOWN_CA = 0x00000100;
constexpr DWORD SECURITY_FLAG_IGNORE_CERT_DATE_INVALID = 0x00002000;
constexpr DWORD SECURITY_FLAG_IGNORE_CERT_CN_INVALID = 0x00001000;

// Authentication.
constexpr DWORD WINHTTP_AUTH_TARGET_SERVER = 0;
// Targets are plain values, and the server is 0, so they cannot be tested as bits.
constexpr DWORD WINHTTP_AUTH_TARGET_PROXY = 1;
// Schemes are single bits, so that a set of them fits one DWORD: NTLM and Negotiate together are
// 0x12.
constexpr DWORD WINHTTP_AUTH_SCHEME_BASIC = 0x1;
constexpr DWORD WINHTTP_AUTH_SCHEME_NTLM = 0x2;
constexpr DWORD WINHTTP_AUTH_SCHEME_PASSPORT = 0x4;
constexpr DWORD WINHTTP_AUTH_SCHEME_DIGEST = 0x8;
constexpr DWORD WINHTTP_AUTH_SCHEME_NEGOTIATE = 0x10;

// Errors as GetLastError reports them.
constexpr DWORD ERROR_WINHTTP_TIMEOUT = 12002;
constexpr DWORD ERROR_WINHTTP_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_WINHTTP_INVALID_URL = 12005;
constexpr DWORD ERROR_WINHTTP_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_WINHTTP_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_WINHTTP_INVALID_OPTION = 12009;
constexpr DWORD ERROR_WINHTTP_LOGIN_FAILURE = 12015;
constexpr DWORD ERROR_WINHTTP_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_WINHTTP_INCORRECT_HANDLE_STATE = 12019;
constexpr DWORD ERROR_WINHTTP_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_WINHTTP_CONNECTION_ERROR = 12030;
// Asks the caller to send the same request again, body included, rather than reporting a final
// failure.
constexpr DWORD ERROR_WINHTTP_RESEND_REQUEST = 12032;
constexpr DWORD ERROR_WINHTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_WINHTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_WINHTTP_INVALID_HEADER = 12153;
constexpr DWORD ERROR_WINHTTP_REDIRECT_FAILED = 12156;
constexpr DWORD ERROR_WINHTTP_SECURE_FAILURE = 12175;

// Strings that are not configured are null. The others belong to the caller, who frees each with
// GlobalFree.
struct WINHTTP_CURRENT_USER_IE_PROXY_CONFIG {
  BOOL fAutoDetect;
  LPWSTR lpszAutoConfigUrl;
  LPWSTR lpszProxy;
  LPWSTR lpszProxyBypass;
};

// In WinHTTP the caller sets dwStructSize first. A null pointer with a non-zero length asks for a
// pointer into the URL itself; such a part has no terminator, so its length must be used. For
// "/a?b=1" the path is "/a" and the extra info "?b=1".
struct URL_COMPONENTS {
  DWORD dwStructSize;
  LPWSTR lpszScheme;
  DWORD dwSchemeLength;
  INTERNET_SCHEME nScheme;
  LPWSTR lpszHostName;
  DWORD dwHostNameLength;
  INTERNET_PORT nPort;
  LPWSTR lpszUserName;
  DWORD dwUserNameLength;
  LPWSTR lpszPassword;
  DWORD dwPasswordLength;
  LPWSTR lpszUrlPath;
  DWORD dwUrlPathLength;
  LPWSTR lpszExtraInfo;
  DWORD dwExtraInfoLength;
};
using LPURL_COMPONENTS = URL_COMPONENTS*;

// Handles are made from one another: a session, then a connection, then a request. On a request
// the order is send, write the body, receive the response, and then query headers and read data.
HINTERNET WinHttpOpen(LPCWSTR pszAgentW, DWORD dwAccessType, LPCWSTR pszProxyW, LPCWSTR pszProxyBypassW,
                      DWORD dwFlags);
HINTERNET WinHttpConnect(HINTERNET hSession, LPCWSTR pswzServerName, INTERNET_PORT nServerPort,
                         DWORD dwReserved);
HINTERNET WinHttpOpenRequest(HINTERNET hConnect, LPCWSTR pwszVerb, LPCWSTR pwszObjectName,
                             LPCWSTR pwszVersion, LPCWSTR pwszReferrer, LPCWSTR* ppwszAcceptTypes,
                             DWORD dwFlags);
BOOL WinHttpAddRequestHeaders(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength,
                              DWORD dwModifiers);
// dwTotalLength is a DWORD, so a body of 4 GiB or more cannot be stated here and needs a
// Content-Length header of its own.
BOOL WinHttpSendRequest(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                        DWORD dwOptionalLength, DWORD dwTotalLength, DWORD_PTR dwContext);
BOOL WinHttpWriteData(HINTERNET hRequest, LPCVOID lpBuffer, DWORD dwNumberOfBytesToWrite,
                      LPDWORD lpdwNumberOfBytesWritten);
BOOL WinHttpReceiveResponse(HINTERNET hRequest, LPVOID lpReserved);
// lpdwBufferLength is read and written: it brings the buffer's size in bytes and returns the size
// used or needed, so a first call can ask for the size. lpdwIndex steps through headers that occur
// more than once.
BOOL WinHttpQueryHeaders(HINTERNET hRequest, DWORD dwInfoLevel, LPCWSTR pwszName, LPVOID lpBuffer,
                         LPDWORD lpdwBufferLength, LPDWORD lpdwIndex);
BOOL WinHttpQueryDataAvailable(HINTERNET hRequest, LPDWORD lpdwNumberOfBytesAvailable);
// A successful read of 0 bytes marks the end of the body.
BOOL WinHttpReadData(HINTERNET hRequest, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                     LPDWORD lpdwNumberOfBytesRead);
// Serves sessions, connections and requests alike.
BOOL WinHttpCloseHandle(HINTERNET hInternet);
BOOL WinHttpSetOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength);
BOOL WinHttpQueryOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufferLength);
BOOL WinHttpSetCredentials(HINTERNET hRequest, DWORD AuthTargets, DWORD AuthScheme, LPCWSTR pwszUserName,
                           LPCWSTR pwszPassword, LPVOID pAuthParams);
// Useful after a 401 or 407 answer, to choose the scheme and target for WinHttpSetCredentials.
BOOL WinHttpQueryAuthSchemes(HINTERNET hRequest, LPDWORD lpdwSupportedSchemes, LPDWORD lpdwFirstScheme,
                             LPDWORD pdwAuthTarget);
BOOL WinHttpGetIEProxyConfigForCurrentUser(WINHTTP_CURRENT_USER_IE_PROXY_CONFIG* pProxyConfig);
BOOL WinHttpCrackUrl(LPCWSTR pwszUrl, DWORD dwUrlLength, DWORD dwFlags, LPURL_COMPONENTS lpUrlComponents);

// Frees the strings that WinHttpGetIEProxyConfigForCurrentUser hands out. Returns null on success.
HGLOBAL GlobalFree(HGLOBAL hMem);

namespace nf {
// In-process overrides of NF_WINHTTP_CONNECT_TO and NF_WINHTTP_CA_BUNDLE, so that a test needs no
// environment. An empty text switches the setting off; ResetWinHttpSettings goes back to the environment.
void SetWinHttpConnectTo(const std::string& map);
void SetWinHttpCaBundle(const std::string& path);
void ResetWinHttpSettings();
// Caps the connect, send and receive waits of requests made from now on, so that a test of a stalled
// server ends in milliseconds; ResetWinHttpSettings lifts it.
void SetWinHttpTimeoutLimit(std::chrono::milliseconds limit);
}  // namespace nf
