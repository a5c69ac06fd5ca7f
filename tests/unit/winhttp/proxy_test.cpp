// The user's proxy settings come from the proxy environment; a named-proxy session uses them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/unit/winhttp/loopback_server.h"
#include "tests/unit/winhttp/winhttp_fixture.h"

namespace nf::test {
namespace {

// Runs each test with the six proxy variables unset and puts the old values back afterwards. The
// environment belongs to the whole process, so without this the machine's own settings would
// change the results and one test's values would reach the next.
class ProxyEnvironment : public EmulatorTest {
 protected:
  void SetUp() override {
    EmulatorTest::SetUp();
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The optional keeps an unset variable apart from one set to an empty string, so TearDown
      // can restore either state exactly.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    EmulatorTest::TearDown();
  }
  // Reads the settings the module would, and frees them the module's way.
  std::pair<std::u16string, std::u16string> UserProxy() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    EXPECT_TRUE(WinHttpGetIEProxyConfigForCurrentUser(&config));
    // The strings are copied before they are freed, and a null pointer becomes an empty string, so
    // callers cannot tell an absent list from an empty one. The caller of the WinHTTP function
    // owns all three strings, including the configuration URL that is not returned.
    std::u16string proxy = config.lpszProxy ? config.lpszProxy : u"";
    std::u16string bypass = config.lpszProxyBypass ? config.lpszProxyBypass : u"";
    if (config.lpszProxy) GlobalFree(config.lpszProxy);
    if (config.lpszProxyBypass) GlobalFree(config.lpszProxyBypass);
    if (config.lpszAutoConfigUrl) GlobalFree(config.lpszAutoConfigUrl);
    return {proxy, bypass};
  }
  static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY", "NO_PROXY"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ProxyEnvironment, NoProxyVariablesNameNoProxy) {
  auto [proxy, bypass] = UserProxy();
  EXPECT_TRUE(proxy.empty());
  EXPECT_TRUE(bypass.empty());
}

TEST_F(ProxyEnvironment, VariablesBecomeWinHttpLists) {
  setenv("http_proxy", "http://127.0.0.1:3128", 1);
  setenv("https_proxy", "http://user:pw@127.0.0.1:3129/", 1);
  setenv("no_proxy", "localhost, .internal.example", 1);
  auto [proxy, bypass] = UserProxy();
  EXPECT_EQ(proxy, u"http=127.0.0.1:3128;https=127.0.0.1:3129");
  // Each name covers itself and its subdomains, with or without a leading dot.
  EXPECT_EQ(bypass, u"localhost;*.localhost;internal.example;*.internal.example");
}

// The request succeeds with 200 on either route, because the proxy tunnels to the same emulator.
// Only the proxy's log tells the routes apart, so each case gets a new proxy and an empty log
// means a direct connection.
TEST_F(ProxyEnvironment, NoProxyNamesCoverTheirSubdomains) {
  struct Case {
    const char* noProxy;
    bool direct;
  };
  for (const Case& c : {Case{"googleapis.com", true}, Case{".googleapis.com", true}, Case{"GoogleAPIs.com", true},
                        Case{"www.googleapis.com", true}, Case{"example.com, googleapis.com", true},
                        Case{"oogleapis.com", false}, Case{"api.googleapis.com", false}, Case{"example.com", false}}) {
    TinyProxy proxy(emulator_->Port());
    setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
    setenv("no_proxy", c.noProxy, 1);
    auto [proxyList, bypass] = UserProxy();
    unsetenv("no_proxy");  // what counts is the bypass list made from it
    Exchange x;
    ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", WithToken("/drive/v2/about"), true,
                       WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxyList, bypass));
    ASSERT_EQ(x.SendAndReceive(), 0u) << c.noProxy;
    EXPECT_EQ(x.Status(), 200u) << c.noProxy;
    EXPECT_EQ(proxy.RequestLines().empty(), c.direct) << c.noProxy;
  }
}

// A session goes by its own proxy and bypass lists only, whatever the environment says.
TEST_F(ProxyEnvironment, SessionIgnoresTheBypassEnvironment) {
  // The environment would exempt this host, but the session is opened with a proxy and no bypass
  // list. One logged line shows that the request still went through the proxy.
  TinyProxy proxy(emulator_->Port());
  setenv("no_proxy", "googleapis.com,.googleapis.com", 1);
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", WithToken("/drive/v2/about"), true,
                     WINHTTP_ACCESS_TYPE_NAMED_PROXY, Utf8ToUtf16("127.0.0.1:" + std::to_string(proxy.Port()))));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(proxy.RequestLines().size(), 1u);
}

// Takes the path from variable to settings to session to proxy in one go. The request is secure,
// so the proxy sees a CONNECT and never the GET inside the tunnel.
TEST_F(ProxyEnvironment, NamedProxySessionTunnelsThroughTheProxy) {
  TinyProxy proxy(emulator_->Port());
  setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
  auto [proxyList, bypass] = UserProxy();
  ASSERT_FALSE(proxyList.empty());
  Exchange x;
  ASSERT_TRUE(x.Open("www.googleapis.com", 443, "GET", WithToken("/drive/v2/about"), true,
                     WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxyList, bypass));
  ASSERT_EQ(x.SendAndReceive(), 0u);
  EXPECT_EQ(x.Status(), 200u);
  ASSERT_EQ(proxy.RequestLines().size(), 1u);
  // A result of 0 from rfind with start position 0 means that the line begins with the text.
  EXPECT_EQ(proxy.RequestLines()[0].rfind("CONNECT ", 0), 0u) << proxy.RequestLines()[0];
}

TEST_F(ProxyEnvironment, BypassedHostsAndDefaultSessionsGoDirect) {
  TinyProxy proxy(emulator_->Port());
  setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
  // Becomes "googleapis.com;*.googleapis.com" in the bypass list, and the second entry covers the
  // host asked for.
  setenv("no_proxy", ".googleapis.com", 1);
  auto [proxyList, bypass] = UserProxy();
  Exchange named;
  ASSERT_TRUE(named.Open("www.googleapis.com", 443, "GET", WithToken("/drive/v2/about"), true,
                         WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxyList, bypass));
  ASSERT_EQ(named.SendAndReceive(), 0u);
  // A default-proxy session ignores the environment, as WinHTTP does.
  Exchange direct;
  ASSERT_TRUE(direct.Open("www.googleapis.com", 443, "GET", WithToken("/drive/v2/about"), true));
  ASSERT_EQ(direct.SendAndReceive(), 0u);
  EXPECT_EQ(direct.Status(), 200u);
  // Checked after both exchanges, so one empty log covers the bypassed host and the default
  // session. The https_proxy variable was still set during both.
  EXPECT_TRUE(proxy.RequestLines().empty());
}

}  // namespace
}  // namespace nf::test
