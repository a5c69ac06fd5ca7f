/*
 * Builds a SOAP envelope as a host XML document, posts it, and reads the answer out of the
 * response tree. CSoapRequest owns the document, CSOAPpkgBuilder turns it into body and headers,
 * and CSOAPpkgHeadHelper chooses the endpoint from the operation number. CWebURLFromPageURLCmd
 * ties them together: it fills the builder first, then hands builder and helper to the shared
 * runner.
 */
#include "cloud/http/soap.h"

#include "cloud/http/http_url.h"
#include "cloud/http/request_failure.h"
#include "cloud/http/request_runner.h"
#include "cloud/http/session_cache.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/ui_helpers.h"
#include "platform/base/utf.h"
#include "res/string_ids.h"

namespace {
constexpr const char16_t* kSoapNamespace = u"http://schemas.microsoft.com/sharepoint/soap/";

std::string Utf8(const std::u16string& text) { return nf::Utf16ToUtf8(text); }

// The web address of the URL's page without its origin; the request fails without one.
std::u16string WebPath(CHttpUrl& url, CHttpCommand* command) {
  std::u16string web = url.GetWebUrl(command);
  if (web.empty()) throw HttpRequestFailure{};
  // The cut is by length alone, so the web URL must begin with the origin. A web URL of 30
  // characters with an origin of 20 leaves the last 10; one equal to the origin leaves empty text.
  size_t origin = url.GetOrigin().size();
  return web.size() > origin ? web.substr(origin) : std::u16string();
}
}  // namespace

CSoapRequest::CSoapRequest(int32_t operation, const std::u16string& methodName)
    : m_operation(operation), m_namespace(kSoapNamespace), m_methodName(methodName) {
  m_document = CallHost<HostXmlNewDocument>("soap:Envelope");
  CallHost<HostXmlSetAttribute>(m_document, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  CallHost<HostXmlSetAttribute>(m_document, "xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
  CallHost<HostXmlSetAttribute>(m_document, "xmlns:soap", "http://schemas.xmlsoap.org/soap/envelope/");
  HostXmlNode body = CallHost<HostXmlNewElement>(m_document, "soap:Body");
  CallHost<HostXmlAppendChild>(m_document, body);
  m_method = CallHost<HostXmlNewElement>(m_document, Utf8(methodName).c_str());
  // As the default namespace of the method element it also covers the parameters below it, which
  // AddParameter names without a prefix.
  CallHost<HostXmlSetAttribute>(m_method, "xmlns", Utf8(m_namespace).c_str());
  CallHost<HostXmlAppendChild>(body, m_method);
  // Only this handle to the body is given up. The method's handle is kept for AddParameter and
  // released in the destructor.
  CallHost<ReleaseXmlNode>(body);
}

CSoapRequest::~CSoapRequest() {
  CallHost<ReleaseXmlNode>(m_method);
  CallHost<ReleaseXmlNode>(m_document);
}

// Parameters are appended, so they appear in the envelope in the order of the calls.
void CSoapRequest::AddParameter(const std::u16string& name, const std::u16string& text) {
  HostXmlNode parameter = CallHost<HostXmlNewElement>(m_document, Utf8(name).c_str());
  CallHost<HostXmlSetText>(parameter, Utf8(text).c_str());
  CallHost<HostXmlAppendChild>(m_method, parameter);
  CallHost<ReleaseXmlNode>(parameter);
}

CSOAPpkgBuilder::CSOAPpkgBuilder(HostByteString body, std::unique_ptr<CSoapRequest> request)
    : CHttpPkgBuilder(body), m_request(std::move(request)) {}

CSOAPpkgBuilder::~CSOAPpkgBuilder() = default;

std::u16string CSOAPpkgBuilder::GetHeaders() {
  // The two parts are joined without a separator because the namespace already ends in a slash.
  // Without a request the action is an empty pair of quotes.
  std::u16string action = m_request ? m_request->m_namespace + m_request->m_methodName : std::u16string();
  return u"Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" + action + u"\"\r\n";
}

HttpBody CSOAPpkgBuilder::GetBody() {
  // Emptied first, so that a second call does not append another envelope after the first. Without
  // a request the body stays empty.
  CallHost<HostByteStringSetChars>(m_body, "");
  if (m_request && m_request->m_document) {
    CallHost<HostByteStringAppendChars>(m_body, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    ScopedByteString serialized;
    CallHost<HostXmlSerialize>(m_request->m_document, serialized.get());
    CallHost<HostByteStringAppend>(m_body, serialized.get());
  }
  return HttpBody{m_body, nullptr};
}

std::u16string CSOAPpkgHeadHelper::GetObjectName() {
  if (!m_url || !m_builder || !m_builder->m_request) return u"";
  int32_t operation = m_builder->m_request->m_operation;
  // These operations are addressed from the page's directory and return before WebPath, which can
  // throw. Operation 3 is the web-URL lookup itself, so it must not need the web URL it asks for.
  // The directory text has to end with a slash, as none is added here.
  if (operation == 3 || operation == 16) return m_url->GetPathDirectory() + u"_vti_bin/Webs.asmx";
  if ((operation >= 4 && operation <= 6) || operation == 17) return m_url->GetPathDirectory() + u"_vti_bin/Lists.asmx";
  std::u16string web = WebPath(*m_url, m_command);
  switch (operation) {
    case 7:
      return web + u"/_vti_bin/SiteData.asmx";
    case 11:
      return web + u"/_vti_bin/Versions.asmx";
    case 13:
    case 14:
      return web + u"/_vti_bin/taxonomyclientservice.asmx";
    case 15:
      return web + u"/_vti_bin/People.asmx";
    default:
      // Operations 1, 2, 8, 9, 10 and 12 arrive here and use the Lists service. A number outside
      // the known ones, such as 0 or 18, gets the bare web path.
      return operation >= 1 && operation <= 15 ? web + u"/_vti_bin/Lists.asmx" : web;
  }
}

void CSOAPpkgHeadHelper::AppendHeaders(std::u16string& text) {
  if (m_builder) text += m_builder->GetHeaders();
  CHttpHeadHelper::AppendHeaders(text);
}

CWebURLFromPageURLCmd::CWebURLFromPageURLCmd(CHttpUrl* url) : CHttpSOAPCommand(url) {}

bool CWebURLFromPageURLCmd::BuildRequest(CSOAPpkgBuilder& builder) {
  builder.m_request = std::make_unique<CSoapRequest>(3, u"WebUrlFromPageUrl");
  builder.m_request->AddParameter(u"pageUrl", m_url ? m_url->GetUrlText() : u"");
  return true;
}

void CWebURLFromPageURLCmd::Execute() {
  // The builder starts without a request and BuildRequest supplies it. It is declared before the
  // helper, which keeps a plain pointer to it.
  CSOAPpkgBuilder builder(CallHost<HostByteStringNew>(), nullptr);
  BuildRequest(builder);
  CSOAPpkgHeadHelper helper(&builder);
  // This lookup runs inside another request: that request's state and record are set aside.
  CHttpRequestRunner& runner = GetHttpRequestRunner();
  CHttpRequestRunner::SavedRun saved = runner.SetAside();
  bool ok = runner.Execute(this, m_url, &helper, &builder);
  // Put back before the result is looked at, so the early return on failure also leaves the outer
  // request's run restored.
  runner.PutBack(std::move(saved));
  if (!ok) {
    m_failed = 1;
    return;
  }
  // Each level is searched only when its parent was found, so a gap anywhere ends in a null result
  // and the command counts as failed, even though the request itself went through.
  HostXmlNode body = CallHost<HostXmlFindChild>(m_response, "Body");
  HostXmlNode response = body ? CallHost<HostXmlFindChild>(body, "WebUrlFromPageUrlResponse") : nullptr;
  HostXmlNode result = response ? CallHost<HostXmlFindChild>(response, "WebUrlFromPageUrlResult") : nullptr;
  if (result) {
    ScopedWideString text;
    CallHost<HostXmlGetText>(result, text.get());
    m_answer = text.Text();
  } else {
    ShowInfo();
    m_failed = 1;
  }
  for (HostXmlNode node : {result, response, body}) CallHost<ReleaseXmlNode>(node);
}

void CWebURLFromPageURLCmd::ShowError() {
  // A recorded HTTP status means a server answered, and one fixed message covers every such
  // status. Errors without a status go to the base handler.
  if (m_error && m_error->httpStatus != 0) {
    ShowMessageBox(LocalizedString(kMsgUrlUnreachable), MB_ICONWARNING, CallHost<HostAppGetMainWindow>());
    return;
  }
  CHttpErrorHandler::ShowError();
}
