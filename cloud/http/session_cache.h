// What the HTTP client learns about servers during one run of the host: credentials the user typed (per
// origin) and origins whose certificate problems the user accepted. Memory only; passwords are wiped
// when replaced and when the cache goes.
#pragma once

#include <map>
#include <set>
#include <string>

struct HttpCredentials {
  std::u16string userName;
  std::u16string password;
};

class CHttpSessionCache {
 public:
  CHttpSessionCache() = default;
  ~CHttpSessionCache();
  CHttpSessionCache(const CHttpSessionCache&) = delete;
  CHttpSessionCache& operator=(const CHttpSessionCache&) = delete;

  void StoreCredentials(const char16_t* origin, const char16_t* userName, const char16_t* password);
  bool HasCredentials(const char16_t* origin) const;
  void GetCredentials(const char16_t* origin, std::u16string& userName, std::u16string& password) const;
  bool HasExtraHeaders(const char16_t* origin) const;
  const std::u16string& GetExtraHeaders(const char16_t* origin) const;
  void TrustOrigin(const char16_t* origin);
  bool IsOriginTrusted(const char16_t* origin) const;

 private:
  std::map<std::u16string, HttpCredentials> m_credentials;
  std::map<std::u16string, std::u16string> m_extraHeaders;
  const std::u16string m_empty;
  std::set<std::u16string> m_trustedOrigins;
};

CHttpSessionCache& GetHttpSessionCache();

// Overwrites a secret's characters before its memory is released.
void WipeText(std::u16string& text);
