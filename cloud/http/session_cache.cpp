/*
 * Keeps credentials, extra headers and accepted origins in containers keyed by the origin text,
 * compared exactly as given. One instance, reached through GetHttpSessionCache, is shared by its
 * callers. A null origin stores and finds no credentials or headers.
 */
#include "cloud/http/session_cache.h"

#include "cloud/http/credential_prompt.h"
#include "core/lifecycle/first_use.h"

void WipeText(std::u16string& text) {
  // The volatile pointer keeps the compiler from dropping these writes as dead stores. The loop
  // must run before clear(), which sets the size to 0.
  volatile char16_t* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

CHttpSessionCache::~CHttpSessionCache() {
  ReleaseLastSspiIdentity();
  for (auto& [origin, credentials] : m_credentials) WipeText(credentials.password);
}

void CHttpSessionCache::StoreCredentials(const char16_t* origin, const char16_t* userName, const char16_t* password) {
  if (!origin || !userName || !password) return;
  HttpCredentials& stored = m_credentials[origin];
  // Wiped before the assignment, which may free the old buffer with the previous password still in
  // it.
  WipeText(stored.password);
  stored.userName = userName;
  stored.password = password;
}

bool CHttpSessionCache::HasCredentials(const char16_t* origin) const {
  return origin && m_credentials.count(origin) != 0;
}

void CHttpSessionCache::GetCredentials(const char16_t* origin, std::u16string& userName,
                                       std::u16string& password) const {
  if (!origin) return;
  auto it = m_credentials.find(origin);
  // An unknown origin leaves both output strings as the caller passed them.
  if (it == m_credentials.end()) return;
  userName = it->second.userName;
  password = it->second.password;
}

bool CHttpSessionCache::HasExtraHeaders(const char16_t* origin) const {
  return origin && m_extraHeaders.count(origin) != 0;
}

const std::u16string& CHttpSessionCache::GetExtraHeaders(const char16_t* origin) const {
  // m_empty is a member, so the returned reference stays valid after the call.
  if (!origin) return m_empty;
  auto it = m_extraHeaders.find(origin);
  return it == m_extraHeaders.end() ? m_empty : it->second;
}

void CHttpSessionCache::TrustOrigin(const char16_t* origin) { m_trustedOrigins.insert(origin ? origin : u""); }

bool CHttpSessionCache::IsOriginTrusted(const char16_t* origin) const {
  return m_trustedOrigins.count(origin ? origin : u"") != 0;
}

namespace {
nf::FirstUse<CHttpSessionCache> g_sessionCache(u"session cache");
}

CHttpSessionCache& GetHttpSessionCache() { return g_sessionCache.Get(); }
