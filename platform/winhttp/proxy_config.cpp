// The current user's proxy settings, read from the proxy environment as this platform keeps them.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/winhttp/winhttp.h"

namespace {

std::string Environment(const char* lower, const char* upper) {
  const char* value = std::getenv(lower);
  if (!value || !*value) value = std::getenv(upper);
  return value ? value : "";
}

// "http://host:port/" becomes "host:port", the form a WinHTTP proxy list holds.
std::string ProxyServer(std::string url) {
  size_t scheme = url.find("://");
  if (scheme != std::string::npos) url.erase(0, scheme + 3);
  size_t at = url.rfind('@');
  if (at != std::string::npos) url.erase(0, at + 1);
  size_t slash = url.find('/');
  if (slash != std::string::npos) url.erase(slash);
  return url;
}

// An address rather than a name: it has no subdomains.
bool IsAddress(const std::string& item) {
  return item.find(':') != std::string::npos || item.find_first_not_of("0123456789.") == std::string::npos;
}

// A no_proxy name covers itself and every name below it, with or without a leading dot, as curl and
// most tools read it: "a.com,.b.com, 10.0.0.1" becomes "a.com;*.a.com;b.com;*.b.com;10.0.0.1".
std::string BypassList(const std::string& noProxy) {
  std::string out;
  auto add = [&out](const std::string& entry) {
    if (!out.empty()) out += ';';
    out += entry;
  };
  size_t start = 0;
  while (start <= noProxy.size()) {
    size_t end = noProxy.find(',', start);
    if (end == std::string::npos) end = noProxy.size();
    std::string item = noProxy.substr(start, end - start);
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    if (!item.empty() && item[0] == '.') item.erase(0, 1);
    if (!item.empty()) {
      add(item);
      if (item.find('*') == std::string::npos && !IsAddress(item)) add("*." + item);
    }
    start = end + 1;
  }
  return out;
}

LPWSTR GlobalWideCopy(const std::string& text) {
  std::u16string wide = nf::Utf8ToUtf16(text);
  auto* copy = static_cast<LPWSTR>(std::malloc((wide.size() + 1) * sizeof(WCHAR)));
  if (copy) std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  return copy;
}

}  // namespace

BOOL WinHttpGetIEProxyConfigForCurrentUser(WINHTTP_CURRENT_USER_IE_PROXY_CONFIG* pProxyConfig) {
  if (!pProxyConfig) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pProxyConfig = {};
  std::string http = ProxyServer(Environment("http_proxy", "HTTP_PROXY"));
  std::string https = ProxyServer(Environment("https_proxy", "HTTPS_PROXY"));
  std::string proxy;
  if (!http.empty() && http == https) {
    proxy = http;
  } else {
    if (!http.empty()) proxy = "http=" + http;
    if (!https.empty()) proxy += (proxy.empty() ? "" : ";") + std::string("https=") + https;
  }
  if (!proxy.empty()) {
    pProxyConfig->lpszProxy = GlobalWideCopy(proxy);
    std::string bypass = BypassList(Environment("no_proxy", "NO_PROXY"));
    if (!bypass.empty()) pProxyConfig->lpszProxyBypass = GlobalWideCopy(bypass);
  }
  return TRUE;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  std::free(hMem);
  return nullptr;
}
