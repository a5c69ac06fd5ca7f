// The SOAP request path: envelope, builder, head helper and the web-URL lookup command. No Drive
// operation uses it; it serves the server-extension request type and the web-URL lookup.
#pragma once

#include <memory>
#include <string>

#include "cloud/http/body_builders.h"
#include "cloud/http/head_helpers.h"
#include "cloud/http/http_command.h"

// One SOAP call: the envelope document and the method element inside it. It owns both host
// handles, and copying is disabled so that they are not released twice.
class CSoapRequest {
 public:
  CSoapRequest(int32_t operation, const std::u16string& methodName);
  ~CSoapRequest();
  CSoapRequest(const CSoapRequest&) = delete;
  CSoapRequest& operator=(const CSoapRequest&) = delete;

  void AddParameter(const std::u16string& name, const std::u16string& text);

  // Selects the service address in CSOAPpkgHeadHelper::GetObjectName; it is not written into the
  // envelope.
  int32_t m_operation;
  std::u16string m_namespace;
  std::u16string m_methodName;
  HostXmlNode m_document = nullptr;
  // The element that AddParameter appends to, already placed in the document's body by the
  // constructor.
  HostXmlNode m_method = nullptr;
};

class CSOAPpkgBuilder : public CHttpPkgBuilder {
 public:
  CSOAPpkgBuilder(HostByteString body, std::unique_ptr<CSoapRequest> request);
  ~CSOAPpkgBuilder() override;
  std::u16string GetHeaders() override;
  HttpBody GetBody() override;

  // May be null: then the body is empty and the head helper gives an empty object name.
  std::unique_ptr<CSoapRequest> m_request;
};

class CSOAPpkgHeadHelper : public CHttpHeadHelper {
 public:
  explicit CSOAPpkgHeadHelper(CSOAPpkgBuilder* builder) : m_builder(builder) {}
  std::u16string GetVerb() override { return u"POST"; }
  std::u16string GetObjectName() override;
  void AppendHeaders(std::u16string& text) override;

  // Not owned; the builder must outlive this helper.
  CSOAPpkgBuilder* m_builder;
};

class CWebURLFromPageURLCmd : public CHttpSOAPCommand {
 public:
  explicit CWebURLFromPageURLCmd(CHttpUrl* url);
  void Execute() override;
  bool BuildRequest(CSOAPpkgBuilder& builder) override;
  void ShowError() override;

  // Set only when the response holds a result element; check m_failed before using it.
  std::u16string m_answer;
};
