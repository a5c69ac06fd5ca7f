/*
 * Works out the verb, object name and header text of a request from its type and URL. Header text
 * is built in layers: the OneDrive helper adds its own lines, the RPC helper adds the
 * server-extension lines where needed, and the base helper adds what the session cache holds for
 * the origin. Each layer appends to the same string, so the order of the calls decides the order
 * of the headers.
 */
#include "cloud/http/head_helpers.h"

#include "cloud/http/http_command.h"
#include "cloud/http/http_url.h"
#include "cloud/http/request_failure.h"
#include "cloud/http/session_cache.h"
#include "platform/base/utf.h"

namespace {
constexpr const char16_t* kFrontPageHeaders =
    u"Content-Type: application/x-www-form-urlencoded\r\nX-Vermeer-Content-Type: "
    u"application/x-www-form-urlencoded\r\nX-FORMS_BASED_AUTH_ACCEPTED: t\r\n";

// The web address of the URL's page without the origin, for the server-extension requests.
std::u16string WebPathOf(CHttpUrl& url, CHttpCommand* command) {
  std::u16string web = url.GetWebUrl(command);
  // An empty web address means the lookup failed, and without it no object name can be formed, so
  // the request is abandoned by exception.
  if (web.empty()) throw HttpRequestFailure{};
  size_t origin = url.GetOrigin().size();
  return web.size() > origin ? web.substr(origin) : std::u16string();
}
}  // namespace

void CHttpHeadHelper::AppendHeaders(std::u16string& text) {
  if (!m_url) return;
  std::u16string origin = m_url->GetOrigin();
  CHttpSessionCache& cache = GetHttpSessionCache();
  if (cache.HasExtraHeaders(origin.c_str())) text += cache.GetExtraHeaders(origin.c_str());
}

std::u16string CRPCpkgHeadHelper::GetVerb() {
  switch (m_requestType) {
    case kRequestGet:
    case kRequestGet2:
    case kRequestServerInfo:
    case kRequestGetWithQuery:
      return u"GET";
    case kRequestPut:
    case kRequestPutWithQuery:
      return u"PUT";
    case kRequestOptions:
      return u"OPTIONS";
    case kRequestPropfind:
      return u"PROPFIND";
    case kRequestHead:
      return u"HEAD";
    case kRequestDelete:
    case kRequestDeleteWithQuery:
      return u"DELETE";
    case kRequestMkcol:
      return u"MKCOL";
    // Types 0, 6 and 11 end up here, as does any unlisted number.
    default:
      return u"POST";
  }
}

std::u16string CRPCpkgHeadHelper::GetObjectName() {
  if (!m_url) return u"";
  switch (m_requestType) {
    case kRequestGet:
    case kRequestGet2:
    case kRequestPut:
    case kRequestPropfind:
    case kRequestHead:
    case kRequestDelete:
      return m_url->GetPath();
    case kRequestServerInfo:
      return m_url->GetPathDirectory() + u"_vti_inf.html";
    case kRequestAuthorDll:
      return WebPathOf(*m_url, m_command) + u"/_vti_bin/_vti_aut/author.dll";
    case kRequestPostWithQuery:
    case kRequestGetWithQuery:
    case kRequestDeleteWithQuery:
    case kRequestPutWithQuery:
      // These types keep the query, as in "/files?id=1"; the plain types above send the path
      // alone.
      return m_url->GetPath() + m_url->GetExtraInfo();
    default:  // 0, 4, 10 and any other type
      return m_url->GetPathDirectory();
  }
}

void CRPCpkgHeadHelper::AppendHeaders(std::u16string& text) {
  if (m_requestType == kRequestAuthorDll) text += kFrontPageHeaders;
  CHttpHeadHelper::AppendHeaders(text);
  // The fallback is used only when neither the caller nor the earlier steps produced any header
  // text; it is not added to existing headers.
  if (text.empty() && !m_fallbackHeaders.empty()) text = m_fallbackHeaders;
}

void CRPCpkgHeadHelperOneDrive::AppendHeaders(std::u16string& text) {
  // The runner asks again on every return to its first state: "NONE" must mean no header each time.
  if (!nf::EqualsIgnoreCase(m_headers, u"NONE")) {
    // The separator goes between the existing text and the new lines, so a first header is not
    // preceded by an empty line, which would end the header block.
    if (!text.empty()) text += u"\r\n";
    text += m_headers.empty() ? std::u16string(kFormContentType) : m_headers;
  }
  CRPCpkgHeadHelper::AppendHeaders(text);
}
