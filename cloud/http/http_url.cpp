/*
 * Splits a URL into parts with WinHTTP and serves them as strings. Parse cracks the given text,
 * builds a normalized text from its parts, and cracks that again; the getters then cut their
 * results out of the stored components. Those components hold pointers into m_urlText rather than
 * copies, so whatever replaces the text must also renew or drop them. Without components the text
 * getters return empty strings. GetWebUrl asks the server for the page's web address and remembers
 * a successful answer.
 */
#include "cloud/http/http_url.h"

#include "cloud/http/percent_codec.h"
#include "cloud/http/percent_decode.h"
#include "cloud/http/soap.h"
#include "platform/base/utf.h"
#include "res/string_ids.h"

namespace {
std::shared_ptr<URL_COMPONENTS> PreparedComponents() {
  auto c = std::make_shared<URL_COMPONENTS>();
  *c = URL_COMPONENTS{};
  c->dwStructSize = sizeof(URL_COMPONENTS);
  // A length of -1 with a null pointer asks WinHttpCrackUrl for a pointer into the source text and
  // the real length, instead of a copy into a buffer.
  c->dwSchemeLength = static_cast<DWORD>(-1);
  c->dwHostNameLength = static_cast<DWORD>(-1);
  c->dwUrlPathLength = static_cast<DWORD>(-1);
  c->dwExtraInfoLength = static_cast<DWORD>(-1);
  return c;
}

// The result points into the text passed in, so that string must stay alive and unchanged for as
// long as the components are used.
std::shared_ptr<URL_COMPONENTS> Crack(const std::u16string& text) {
  auto c = PreparedComponents();
  if (!WinHttpCrackUrl(text.c_str(), static_cast<DWORD>(text.size()), 0, c.get())) return nullptr;
  return c;
}

std::u16string Part(const WCHAR* pointer, DWORD length) {
  return pointer && length ? std::u16string(pointer, length) : std::u16string();
}

std::u16string SchemeOf(const URL_COMPONENTS& c) { return Part(c.lpszScheme, c.dwSchemeLength); }
std::u16string PathOf(const URL_COMPONENTS& c) { return Part(c.lpszUrlPath, c.dwUrlPathLength); }
std::u16string ExtraOf(const URL_COMPONENTS& c) { return Part(c.lpszExtraInfo, c.dwExtraInfoLength); }

// From the host name to the end of the cracked text, cut where the path, query or fragment starts,
// without trailing ':'. A query right after the host must not become part of the origin.
std::u16string AuthorityOf(const URL_COMPONENTS& c) {
  if (!c.lpszHostName) return {};
  std::u16string rest(c.lpszHostName);
  size_t end = rest.find_first_of(u"/?#");
  if (end != std::u16string::npos) rest.resize(end);
  while (!rest.empty() && rest.back() == u':') rest.pop_back();
  return rest;
}

std::u16string OriginOf(const URL_COMPONENTS& c) { return SchemeOf(c) + u"://" + AuthorityOf(c); }

// Decoding must not put raw control characters into a request line.
std::u16string EscapeControls(const std::u16string& text) {
  std::u16string out;
  for (char16_t ch : text) {
    if (ch < 0x20 || ch == 0x7F) {
      AppendPercentEscape(out, static_cast<unsigned char>(ch));
    } else {
      out += ch;
    }
  }
  return out;
}
}  // namespace

CHttpUrl::CHttpUrl(const char16_t* text) {
  // A text that does not parse leaves the object without parts, which is how its users see it.
  static_cast<void>(Parse(text));
}

CHttpUrl::CHttpUrl(const CHttpUrl& other) : m_urlText(other.m_urlText), m_webUrl(other.m_webUrl) {
  // Sharing the other object's components would leave pointers into its text, so the copy cracks
  // its own. A source without parts gives a copy without parts.
  if (other.m_components) CrackOwnText();
}

CHttpUrl& CHttpUrl::operator=(const CHttpUrl& other) {
  if (this == &other) return *this;
  m_urlText = other.m_urlText;
  m_webUrl = other.m_webUrl;
  // The old components point into the text just replaced, so they are dropped even when the other
  // object has none to rebuild from.
  m_components.reset();
  if (other.m_components) CrackOwnText();
  return *this;
}

CHttpUrl::~CHttpUrl() = default;

bool CHttpUrl::CrackOwnText() {
  m_components = Crack(m_urlText);
  return m_components != nullptr;
}

bool CHttpUrl::Parse(const char16_t* text) {
  // Null changes nothing, whereas a text that fails to crack drops the components but leaves the
  // earlier m_urlText.
  if (!text) return false;
  // The remembered web address belongs to the previous URL and would otherwise be returned for the
  // new one.
  m_webUrl.clear();
  std::u16string given(text);
  auto first = Crack(given);
  if (!first) {
    m_components.reset();
    return false;
  }
  // Only the origin and path are decoded. The query is added as given, so an escaped "&" (%26)
  // inside a value cannot turn into a separator.
  m_urlText = EscapeControls(PercentDecodeUrl(OriginOf(*first) + PathOf(*first))) + ExtraOf(*first);
  // The first result points into the local string, which ends with this call, so the stored text
  // must be cracked afresh.
  return CrackOwnText();
}

std::u16string CHttpUrl::GetScheme() const { return m_components ? SchemeOf(*m_components) : u""; }
std::u16string CHttpUrl::GetHostName() const {
  return m_components ? Part(m_components->lpszHostName, m_components->dwHostNameLength) : u"";
}
std::u16string CHttpUrl::GetAuthority() const { return m_components ? AuthorityOf(*m_components) : u""; }
std::u16string CHttpUrl::GetOrigin() const { return m_components ? OriginOf(*m_components) : u""; }
std::u16string CHttpUrl::GetPath() const { return m_components ? PathOf(*m_components) : u""; }
std::u16string CHttpUrl::GetExtraInfo() const { return m_components ? ExtraOf(*m_components) : u""; }

// Gives the path's directory with exactly one trailing slash: "/a/b.txt" and "/a//b" both give
// "/a/", and an empty path gives "/".
std::u16string CHttpUrl::GetPathDirectory() const {
  std::u16string path = GetPath();
  size_t slash = path.rfind(u'/');
  if (slash != std::u16string::npos) path.resize(slash + 1);
  while (!path.empty() && path.back() == u'/') path.pop_back();
  return path + u'/';
}

bool CHttpUrl::IsSecure() const {
  if (!m_components) return false;
  if (m_components->nPort == 443) return true;
  return nf::EqualsIgnoreCase(GetScheme(), u"https");
}

INTERNET_PORT CHttpUrl::GetPort() const { return m_components ? m_components->nPort : 80; }

// The getters read through the pointers in these components, so the text they refer to must
// outlive them. m_urlText is not updated, and a copy of this object is cracked from that text.
void CHttpUrl::SetComponents(std::shared_ptr<URL_COMPONENTS> components) { m_components = std::move(components); }

std::u16string CHttpUrl::GetWebUrl(CHttpErrorHandler* handler) {
  // Only a non-empty address is remembered; after a failed or empty lookup the next call asks the
  // server again.
  if (!m_webUrl.empty()) return m_webUrl;
  CWebURLFromPageURLCmd command(this);
  command.m_error =
      std::make_unique<HttpErrorInfo>(HttpErrorInfo{kMsgWebUrlNetworkError, 0, kMsgWebUrlServerConfiguration, 0, 0});
  // The caller's handler receives the lookup's error numbers and shows its failure; with a null
  // handler the command reports by itself.
  command.m_delegate = handler;
  command.Execute();
  if (command.Failed()) return u"";
  m_webUrl = command.m_answer;
  return m_webUrl;
}
