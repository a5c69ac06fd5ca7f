/*
 * Translates authentication schemes between three vocabularies: names in challenge headers,
 * WinHTTP's scheme bits and curl's bits. OfferedSchemes collects the bits a response offers, and
 * CurlAuthFor takes one of them and gives what to ask curl for. Passport is recognised in a
 * challenge but has no curl counterpart, so it maps to 0.
 */
#include "platform/winhttp/auth_schemes.h"

#include <curl/curl.h>

#include <string_view>

#include "platform/base/utf.h"
#include "platform/winhttp/winhttp.h"

namespace nf::winhttp {
namespace {

DWORD SchemeNamed(std::string_view name) {
  if (EqualsIgnoreCase(name, "Basic")) return WINHTTP_AUTH_SCHEME_BASIC;
  if (EqualsIgnoreCase(name, "NTLM")) return WINHTTP_AUTH_SCHEME_NTLM;
  if (EqualsIgnoreCase(name, "Passport1.4")) return WINHTTP_AUTH_SCHEME_PASSPORT;
  if (EqualsIgnoreCase(name, "Digest")) return WINHTTP_AUTH_SCHEME_DIGEST;
  if (EqualsIgnoreCase(name, "Negotiate")) return WINHTTP_AUTH_SCHEME_NEGOTIATE;
  return 0;
}

// Asks the libcurl that is loaded at run time, whose features can differ from those of the headers
// compiled against.
bool CurlHas(int feature) { return (curl_version_info(CURLVERSION_NOW)->features & feature) != 0; }

}  // namespace

DWORD OfferedSchemes(const ResponseHead& head, DWORD* first) {
  const char* headerName = head.status == 407 ? "Proxy-Authenticate" : "WWW-Authenticate";
  DWORD offered = 0;
  DWORD firstFound = 0;
  for (const auto& [name, value] : head.headers) {
    if (!EqualsIgnoreCase(name, headerName)) continue;
    // One header may hold several challenges; a challenge starts with a token that is not a parameter.
    size_t start = 0;
    while (start < value.size()) {
      size_t end = value.find(',', start);
      if (end == std::string::npos) end = value.size();
      std::string_view part(value.data() + start, end - start);
      while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
      std::string_view token = part.substr(0, part.find(' '));
      // In 'Digest realm="x", nonce="y", NTLM' the pieces yield the tokens Digest, nonce="y" and
      // NTLM; the equals sign rules out the middle one.
      if (token.find('=') == std::string_view::npos) {
        DWORD scheme = SchemeNamed(token);
        // Unknown names give 0 and cannot become the first scheme.
        if (scheme && !firstFound) firstFound = scheme;
        offered |= scheme;
      }
      start = end + 1;
    }
  }
  if (first) *first = firstFound;
  return offered;
}

// Expects a single scheme bit: a combination matches no case and gives 0.
unsigned long CurlAuthFor(DWORD scheme) {
  switch (scheme) {
    case WINHTTP_AUTH_SCHEME_BASIC:
      return CURLAUTH_BASIC;
    case WINHTTP_AUTH_SCHEME_DIGEST:
      return CURLAUTH_DIGEST;
    case WINHTTP_AUTH_SCHEME_NTLM:
      return CurlHas(CURL_VERSION_NTLM) ? CURLAUTH_NTLM : 0;
    case WINHTTP_AUTH_SCHEME_NEGOTIATE:
      // As on Windows, Negotiate falls back to NTLM where Kerberos has nothing to offer.
      return (CurlHas(CURL_VERSION_SPNEGO) ? CURLAUTH_NEGOTIATE : 0) | (CurlHas(CURL_VERSION_NTLM) ? CURLAUTH_NTLM : 0);
    default:
      return 0;
  }
}

}  // namespace nf::winhttp
