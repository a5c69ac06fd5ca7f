// The URL of one server request: the text in a normalised form and its parts as the platform's URL
// cracker finds them.
#pragma once

#include <memory>
#include <string>

#include "platform/winhttp/winhttp.h"

class CHttpErrorHandler;

class CHttpUrl {
 public:
  explicit CHttpUrl(const char16_t* text = nullptr);
  // Copies crack their own text again, so no part ever points into another object's text.
  CHttpUrl(const CHttpUrl& other);
  CHttpUrl& operator=(const CHttpUrl& other);
  ~CHttpUrl();

  [[nodiscard]] bool Parse(const char16_t* text);

  std::u16string GetScheme() const;
  std::u16string GetHostName() const;
  std::u16string GetAuthority() const;
  std::u16string GetOrigin() const;
  std::u16string GetPath() const;
  std::u16string GetExtraInfo() const;
  std::u16string GetPathDirectory() const;
  bool IsSecure() const;
  // The cracked port, or 80 without parts.
  INTERNET_PORT GetPort() const;
  bool HasComponents() const { return m_components != nullptr; }
  const std::u16string& GetUrlText() const { return m_urlText; }

  // The page's web address through the web-URL lookup; empty when it fails.
  std::u16string GetWebUrl(CHttpErrorHandler* handler);
  void SetComponents(std::shared_ptr<URL_COMPONENTS> components);

 private:
  bool CrackOwnText();

  std::u16string m_urlText;
  std::u16string m_webUrl;
  std::shared_ptr<URL_COMPONENTS> m_components;
};
