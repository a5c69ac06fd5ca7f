// Where WinHTTP's default redirect policy takes a request after an answer.
#pragma once

#include <optional>
#include <string>

#include "platform/winhttp/transfer.h"
#include "platform/winhttp/winhttp.h"

namespace nf::winhttp {

// WinHTTP's default bound on the redirects it follows for one send.
constexpr int kMaxRedirects = 10;

struct RedirectHop {
  std::string url;   // absolute, as it goes to curl
  std::string host;  // without brackets, as the certificate must name it
  INTERNET_PORT port = 0;
  bool secure = false;
  std::string verb;
  bool keepsBody = false;  // the same verb with the same body, which then has to be sent again
};

// The next hop for an answer to `verb` on `url`, or nothing when the answer is the final one: not a
// redirect, no usable Location, or a step from https down to http, which is never taken.
std::optional<RedirectHop> NextHop(const ResponseHead& head, const std::string& url, const std::string& verb,
                                   bool secure);

}  // namespace nf::winhttp
