// WinHttpCrackUrl: splits a URL into parts, as pointers into the caller's text or as copies into the
// caller's buffers, field by field as the caller asked.
#include <string_view>

#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/winhttp/winhttp.h"

namespace {

// Offsets into the whole URL, so StorePart can either point into the caller's text or copy from
// it.
struct Part {
  size_t begin = 0;
  size_t length = 0;
};

// Returns false when the caller's buffer is too small; the needed size (with the terminator) is then
// left in the length field.
bool StorePart(std::u16string_view text, Part part, LPWSTR& pointer, DWORD& length) {
  // A length of 0 on entry means that the caller does not want this field; its pointer is then
  // left alone.
  if (length == 0) return true;
  const WCHAR* source = text.data() + part.begin;
  if (!pointer) {
    // The pointer leads into the URL itself, so the part is not null-terminated there and the
    // length is needed to find its end.
    pointer = const_cast<LPWSTR>(source);
    length = static_cast<DWORD>(part.length);
    return true;
  }
  // The entry length is the buffer's capacity in characters. "example.com" has 11: a capacity of
  // 11 fails and reports 12, while 12 succeeds and reports 11 without the terminator.
  if (length <= part.length) {
    length = static_cast<DWORD>(part.length + 1);
    return false;
  }
  for (size_t i = 0; i < part.length; ++i) pointer[i] = source[i];
  pointer[part.length] = 0;
  length = static_cast<DWORD>(part.length);
  return true;
}

bool ParsePort(std::u16string_view digits, INTERNET_PORT& port) {
  // Five digits at most keep the value below 100000, so the sum cannot overflow before the range
  // check. "00080" gives 80, while "000080" is refused.
  if (digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<INTERNET_PORT>(value);
  return true;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

BOOL WinHttpCrackUrl(LPCWSTR pwszUrl, DWORD dwUrlLength, DWORD dwFlags, LPURL_COMPONENTS lpUrlComponents) {
  if (!pwszUrl || !lpUrlComponents || lpUrlComponents->dwStructSize != sizeof(URL_COMPONENTS) || dwFlags != 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // A length of 0 means that the URL is null-terminated.
  std::u16string_view text(pwszUrl, dwUrlLength ? dwUrlLength : NfWideLength(pwszUrl));

  size_t schemeEnd = text.find(u"://");
  if (schemeEnd == std::u16string_view::npos || schemeEnd == 0) return Fail(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  std::u16string_view scheme = text.substr(0, schemeEnd);
  INTERNET_SCHEME schemeNumber;
  INTERNET_PORT port;
  if (nf::EqualsIgnoreCase(scheme, u"http")) {
    schemeNumber = INTERNET_SCHEME_HTTP;
    port = INTERNET_DEFAULT_HTTP_PORT;
  } else if (nf::EqualsIgnoreCase(scheme, u"https")) {
    schemeNumber = INTERNET_SCHEME_HTTPS;
    port = INTERNET_DEFAULT_HTTPS_PORT;
  } else {
    return Fail(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
  }

  size_t authorityBegin = schemeEnd + 3;
  size_t authorityEnd = text.find_first_of(u"/?#", authorityBegin);
  if (authorityEnd == std::u16string_view::npos) authorityEnd = text.size();

  Part user, password, host;
  size_t hostBegin = authorityBegin;
  // The last @ ends the user information and the first colon splits it, so "u:p@q@h" gives user
  // "u", password "p@q" and host "h".
  size_t at = text.substr(authorityBegin, authorityEnd - authorityBegin).rfind(u'@');
  if (at != std::u16string_view::npos) {
    size_t userEnd = authorityBegin + at;
    size_t colon = text.substr(authorityBegin, at).find(u':');
    if (colon == std::u16string_view::npos) {
      user = {authorityBegin, at};
      // An empty password still gets a position inside the text, so a caller asking for pointers
      // receives a valid one with length 0.
      password = {userEnd, 0};
    } else {
      user = {authorityBegin, colon};
      password = {authorityBegin + colon + 1, at - colon - 1};
    }
    hostBegin = userEnd + 1;
  }
  size_t hostEnd = authorityEnd;
  size_t portColon = std::u16string_view::npos;
  // A bracketed IPv6 address has colons of its own, so the port is looked for after the closing
  // bracket. "[::1]:8080" gives the host "[::1]", brackets included.
  if (hostBegin < authorityEnd && text[hostBegin] == u'[') {
    size_t close = text.substr(0, authorityEnd).find(u']', hostBegin);
    if (close == std::u16string_view::npos) return Fail(ERROR_WINHTTP_INVALID_URL);
    hostEnd = close + 1;
    if (hostEnd < authorityEnd) {
      if (text[hostEnd] != u':') return Fail(ERROR_WINHTTP_INVALID_URL);
      portColon = hostEnd;
    }
  } else {
    size_t colon = text.substr(0, authorityEnd).find(u':', hostBegin);
    if (colon != std::u16string_view::npos) {
      hostEnd = colon;
      portColon = colon;
    }
  }
  if (hostEnd == hostBegin) return Fail(ERROR_WINHTTP_INVALID_URL);
  host = {hostBegin, hostEnd - hostBegin};
  // A bare colon after the host keeps the scheme's port.
  if (portColon != std::u16string_view::npos && portColon + 1 < authorityEnd &&
      !ParsePort(text.substr(portColon + 1, authorityEnd - portColon - 1), port)) {
    return Fail(ERROR_WINHTTP_INVALID_URL);
  }

  size_t extraBegin = text.find_first_of(u"?#", authorityEnd);
  if (extraBegin == std::u16string_view::npos) extraBegin = text.size();
  Part path{authorityEnd, extraBegin - authorityEnd};
  Part extra{extraBegin, text.size() - extraBegin};
  Part schemePart{0, schemeEnd};

  // Nothing is written to the caller's structure before this point, so a malformed URL leaves it
  // unchanged.
  URL_COMPONENTS& uc = *lpUrlComponents;
  bool fits = StorePart(text, schemePart, uc.lpszScheme, uc.dwSchemeLength);
  // StorePart stands before the && so that it runs even after an earlier field failed; one call
  // then reports the needed size of each field that was too small.
  fits = StorePart(text, host, uc.lpszHostName, uc.dwHostNameLength) && fits;
  fits = StorePart(text, user, uc.lpszUserName, uc.dwUserNameLength) && fits;
  fits = StorePart(text, password, uc.lpszPassword, uc.dwPasswordLength) && fits;
  fits = StorePart(text, path, uc.lpszUrlPath, uc.dwUrlPathLength) && fits;
  fits = StorePart(text, extra, uc.lpszExtraInfo, uc.dwExtraInfoLength) && fits;
  // Scheme and port need no buffer and are filled in even when the call fails for lack of space.
  uc.nScheme = schemeNumber;
  uc.nPort = port;
  if (!fits) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return TRUE;
}
