// The SOAP envelope built over the host's XML documents.
#include <gtest/gtest.h>

#include "cloud/http/http_url.h"
#include "cloud/http/soap.h"
#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "tests/support/in_process/linked_module_test.h"

namespace {

using nf::test::LinkedModuleTest;

// Builds one SOAP request and checks the headers, the envelope and the request path that come from
// it. The builder takes over the request, and the head helper reads the operation through the
// builder and the site from the URL. The inner scope ends before the host's XML counters are read,
// so all documents and nodes must be released by then.
TEST_F(LinkedModuleTest, EnvelopeHeadersAndObjectNames) {
  StartModule();
  {
    auto request = std::make_unique<CSoapRequest>(3, u"WebUrlFromPageUrl");
    // The angle brackets must come out escaped in the envelope, as &lt;1&gt;.
    request->AddParameter(u"pageUrl", u"https://host/sites/a/b.pdf?x=<1>");
    CSOAPpkgBuilder builder(CallHost<HostByteStringNew>(), std::move(request));
    EXPECT_EQ(builder.GetHeaders(),
              u"Content-Type: text/xml; charset=utf-8\r\nSOAPAction: "
              u"\"http://schemas.microsoft.com/sharepoint/soap/WebUrlFromPageUrl\"\r\n");
    HttpBody body = builder.GetBody();
    ASSERT_NE(body.bytes, nullptr);
    std::string xml = CallHost<HostByteStringGetChars>(body.bytes);
    EXPECT_EQ(xml,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
              "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
              "<soap:Body><WebUrlFromPageUrl xmlns=\"http://schemas.microsoft.com/sharepoint/soap/\">"
              "<pageUrl>https://host/sites/a/b.pdf?x=&lt;1&gt;</pageUrl></WebUrlFromPageUrl></soap:Body>"
              "</soap:Envelope>");
    EXPECT_EQ(builder.GetBodyLength(), xml.size());

    CHttpUrl url(u"https://host/sites/a/b.pdf");
    CSOAPpkgHeadHelper helper(&builder);
    helper.m_url = &url;
    EXPECT_EQ(helper.GetVerb(), u"POST");
    // The page name is dropped and the service is put under its folder: /sites/a/b.pdf gives
    // /sites/a plus /_vti_bin/Webs.asmx.
    EXPECT_EQ(helper.GetObjectName(), u"/sites/a/_vti_bin/Webs.asmx");
    // The path is worked out anew on each call, so changing the operation from 3 to 5 switches the
    // service.
    builder.m_request->m_operation = 5;
    EXPECT_EQ(helper.GetObjectName(), u"/sites/a/_vti_bin/Lists.asmx");
  }
  EXPECT_EQ(host().xml().LiveDocuments(), 0u);
  EXPECT_EQ(host().xml().LiveNodes(), 0u);
  EXPECT_EQ(host().xml().Misuses(), 0);
}

}  // namespace
