// Head helpers: the verb, object name and header text of a request, by request type.
#pragma once

#include <cstdint>
#include <string>

class CHttpUrl;
class CHttpCommand;

// Request types of the head helpers. The Drive requests use 11 (POST), 12 (GET) and 14 (PUT), each on
// the path with its query.
enum HttpRequestType : int32_t {
  kRequestPostDirectory = 0,
  kRequestGet = 1,
  kRequestGet2 = 2,
  kRequestPut = 3,
  kRequestOptions = 4,
  kRequestServerInfo = 5,
  kRequestAuthorDll = 6,
  kRequestPropfind = 7,
  kRequestHead = 8,
  kRequestDelete = 9,
  kRequestMkcol = 10,
  kRequestPostWithQuery = 11,
  kRequestGetWithQuery = 12,
  kRequestDeleteWithQuery = 13,
  kRequestPutWithQuery = 14,
};

constexpr const char16_t* kFormContentType = u"Content-Type: application/x-www-form-urlencoded";

class CHttpHeadHelper {
 public:
  virtual ~CHttpHeadHelper() = default;
  virtual std::u16string GetVerb() { return u"POST"; }
  virtual std::u16string GetObjectName() { return u""; }
  // Adds the extra header text the session cache holds for the URL's origin.
  virtual void AppendHeaders(std::u16string& text);

  CHttpUrl* m_url = nullptr;
  CHttpCommand* m_command = nullptr;
};

class CRPCpkgHeadHelper : public CHttpHeadHelper {
 public:
  CRPCpkgHeadHelper(int32_t requestType, std::u16string fallbackHeaders = u"")
      : m_requestType(requestType), m_fallbackHeaders(std::move(fallbackHeaders)) {}
  std::u16string GetVerb() override;
  std::u16string GetObjectName() override;
  void AppendHeaders(std::u16string& text) override;

  int32_t m_requestType;
  std::u16string m_fallbackHeaders;
};

class CRPCpkgHeadHelperOneDrive : public CRPCpkgHeadHelper {
 public:
  // "NONE" (any letter case) asks for no header line; an empty text for the form content type.
  CRPCpkgHeadHelperOneDrive(int32_t requestType, std::u16string headers)
      : CRPCpkgHeadHelper(requestType), m_headers(std::move(headers)) {}
  void AppendHeaders(std::u16string& text) override;

  std::u16string m_headers;
};
