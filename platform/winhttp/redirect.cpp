/*
 * Works out the next request from an answer's status and Location, leaving the URL resolving to
 * libcurl. NextHop rules out answers that don't redirect, takes the resolved target apart, checks
 * its scheme and port, and last settles the verb. A failure on the way gives nullopt, just as a
 * final answer does, so the caller stays with the answer it has. Counting hops is also the
 * caller's part.
 */
#include "platform/winhttp/redirect.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

#include "platform/base/utf.h"

namespace nf::winhttp {
namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlFree>;

std::optional<std::string> Part(const Url& url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url.get(), part, &text, flags) != CURLUE_OK) return std::nullopt;
  // Copied before the release, since curl allocates this string and curl_free must return it.
  std::string out(text);
  curl_free(text);
  return out;
}

const std::string* Location(const ResponseHead& head) {
  for (const auto& [name, value] : head.headers) {
    if (EqualsIgnoreCase(name, "Location")) return &value;
  }
  return nullptr;
}

}  // namespace

std::optional<RedirectHop> NextHop(const ResponseHead& head, const std::string& url, const std::string& verb,
                                   bool secure) {
  long status = head.status;
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
  const std::string* location = Location(head);
  if (!location || location->empty()) return std::nullopt;

  // A relative Location is resolved against the URL it answered.
  Url target(curl_url());
  if (!target || curl_url_set(target.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl_url_set(target.get(), CURLUPART_URL, location->c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return std::nullopt;
  }
  std::optional<std::string> scheme = Part(target, CURLUPART_SCHEME);
  std::optional<std::string> host = Part(target, CURLUPART_HOST);
  // With this flag curl fills in 80 or 443 when the URL names no port; without it such a hop would
  // be refused.
  std::optional<std::string> port = Part(target, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  std::optional<std::string> full = Part(target, CURLUPART_URL);
  if (!scheme || !host || !port || !full) return std::nullopt;
  if (*scheme != "http" && *scheme != "https") return std::nullopt;
  if (secure && *scheme == "http") return std::nullopt;

  RedirectHop hop;
  hop.url = *full;
  hop.host = *host;
  if (hop.host.size() > 2 && hop.host.front() == '[' && hop.host.back() == ']') hop.host = hop.host.substr(1, hop.host.size() - 2);
  unsigned number = 0;
  auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), number);
  // The whole text must be digits and fit 16 bits before the cast, which would turn 65536 into 0.
  if (error != std::errc() || end != port->data() + port->size() || number == 0 || number > 65535) return std::nullopt;
  hop.port = static_cast<INTERNET_PORT>(number);
  hop.secure = *scheme == "https";
  // See Other asks for the answer with GET; so do Moved and Found after a POST, as browsers do.
  bool toGet = (status == 303 && verb != "HEAD") || ((status == 301 || status == 302) && verb == "POST");
  // A PUT answered with 303 becomes a GET without a body, but with 302 it stays a PUT and keeps
  // it.
  hop.verb = toGet ? "GET" : verb;
  hop.keepsBody = !toGet;
  return hop;
}

}  // namespace nf::winhttp
