/*
 * Maps each libcurl result to one WinHTTP or system error code, with 0 kept for success. Several
 * curl codes share one answer, so the exact cause cannot be recovered from the result.
 */
#include "platform/winhttp/curl_errors.h"

#include "platform/winhttp/winhttp.h"

namespace nf::winhttp {

DWORD ErrorFromCurl(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_WINHTTP_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_WINHTTP_CANNOT_CONNECT;
    // libcurl uses this one code whether connecting or the transfer ran out of time.
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_WINHTTP_TIMEOUT;
    case CURLE_GOT_NOTHING:       // closed before answering
    case CURLE_SEND_FAIL_REWIND:  // another leg needs the body again
      return ERROR_WINHTTP_RESEND_REQUEST;
    case CURLE_UNSUPPORTED_PROTOCOL:  // an answer that is not HTTP at all
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
    case CURLE_TOO_MANY_REDIRECTS:
      return ERROR_WINHTTP_REDIRECT_FAILED;
    // Handshake, certificate and cipher failures are reported alike, as a secure failure.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_USE_SSL_FAILED:
      return ERROR_WINHTTP_SECURE_FAILURE;
    case CURLE_LOGIN_DENIED:
      return ERROR_WINHTTP_LOGIN_FAILURE;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    // Codes not listed, including ones a newer libcurl may add, still become an error and never
    // pass for success.
    default:
      return ERROR_WINHTTP_CONNECTION_ERROR;
  }
}

}  // namespace nf::winhttp
