#include "platform/winhttp/request.h"

#include <algorithm>
#include <cstring>

#include "platform/base/utf.h"
#include "platform/winhttp/auth_schemes.h"
#include "platform/winhttp/curl_errors.h"
#include "platform/winhttp/decimal.h"
#include "platform/winhttp/proxy_choice.h"
#include "platform/winhttp/settings.h"

namespace nf::winhttp {
namespace {

// WinHTTP escapes what may not stand in a request line: blanks, controls and bytes above ASCII.
std::string EscapeObject(const std::string& object) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : object) {
    if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (out.empty() || out[0] != '/') out.insert(0, "/");
  return out;
}

std::string UrlOf(bool secure, std::string host, INTERNET_PORT port, const std::string& object) {
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  return std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(port) + EscapeObject(object);
}

bool IsNamed(std::string_view line, std::string_view name) {
  return line.size() > name.size() && line[name.size()] == ':' && EqualsIgnoreCase(line.substr(0, name.size()), name);
}

const std::string* HeaderNamed(const ResponseHead& head, std::string_view name) {
  for (const auto& [headerName, value] : head.headers) {
    if (EqualsIgnoreCase(headerName, name)) return &value;
  }
  return nullptr;
}

// Neither a length nor chunks: the closing connection ends the body.
bool EndsWithTheConnection(const ResponseHead& head) {
  if (HeaderNamed(head, "Content-Length")) return false;
  const std::string* coding = HeaderNamed(head, "Transfer-Encoding");
  if (!coding) return true;
  std::string lower(*coding);
  for (char& c : lower) c = static_cast<char>(AsciiLower(c));
  return lower.find("chunked") == std::string::npos;
}

bool HasHeader(const std::vector<std::string>& headers, std::string_view name) {
  for (const std::string& line : headers) {
    if (IsNamed(line, name)) return true;
  }
  return false;
}

}  // namespace

Request::Request(std::shared_ptr<Connection> connection, std::string verb, std::string object, bool secure,
                 INTERNET_PORT port)
    : Handle(HandleKind::Request),
      connection_(std::move(connection)),
      verb_(std::move(verb)),
      host_(connection_->host),
      port_(port),
      secure_(secure),
      url_(UrlOf(secure, connection_->host, port, object)) {
  timeouts = connection_->timeouts;
  if (const auto limit = CurrentNetworkSettings().timeoutLimit) {
    timeouts.connect = std::min(timeouts.connect, *limit);
    timeouts.send = std::min(timeouts.send, *limit);
    timeouts.receive = std::min(timeouts.receive, *limit);
  }
}

Request::~Request() {
  transfer_.Stop();
  curl_slist_free_all(headerList_);
  curl_slist_free_all(connectTo_);
}

DWORD Request::Fail(DWORD error) {
  transfer_.Stop();
  state_ = State::Failed;
  return error;
}

DWORD Request::AddHeaders(std::string_view text, DWORD modifiers) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 2;
    // Only CRLF ends a line: a lone CR or LF would let a value start a header of its own.
    if (line.find_first_of("\r\n") != std::string_view::npos) return ERROR_INVALID_PARAMETER;
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (line.empty()) continue;
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return ERROR_WINHTTP_INVALID_HEADER;
    lines.emplace_back(line);
  }
  for (const std::string& line : lines) {
    std::string name = line.substr(0, line.find(':'));
    if (modifiers & WINHTTP_ADDREQ_FLAG_REPLACE) {
      std::erase_if(headers_, [&](const std::string& h) { return IsNamed(h, name); });
    }
    headers_.push_back(line);
  }
  return 0;
}

void Request::Configure(uint64_t bodyLength) {
  CURL* easy = transfer_.Easy();
  curl_easy_reset(easy);
  NetworkSettings settings = CurrentNetworkSettings();

  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, connection_->session->userAgent.c_str());
  // Redirects are followed here, hop by hop, with WinHTTP's policy (Receive).
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");

  if (verb_ == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (verb_ == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  }
  if (verb_ != "GET" && verb_ != "HEAD") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb_.c_str());
  if ((verb_ != "GET" && verb_ != "HEAD") || bodyLength > 0) {
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bodyLength));
  }

  curl_slist_free_all(headerList_);
  headerList_ = nullptr;
  for (const std::string& line : headers_) headerList_ = curl_slist_append(headerList_, line.c_str());
  // WinHTTP sends neither of these unless asked to.
  headerList_ = curl_slist_append(headerList_, "Expect:");
  if (!HasHeader(headers_, "Accept")) headerList_ = curl_slist_append(headerList_, "Accept:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList_);

  curl_slist_free_all(connectTo_);
  connectTo_ = nullptr;
  for (const std::string& entry : settings.connectTo) connectTo_ = curl_slist_append(connectTo_, entry.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo_);
  caBundle_ = settings.caBundle;
  if (!caBundle_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle_.c_str());
  tls_.host = host_;
  tls_.securityFlags = securityFlags;
  ApplyTlsPolicy(easy, &tls_);
  if (sentBefore_ && securityFlags != flagsOfLastSend_) curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  flagsOfLastSend_ = securityFlags;

  // An empty proxy keeps curl from taking one from the environment, and an empty no-proxy list keeps it
  // from bypassing by the environment: WinHTTP goes by the session's lists alone.
  std::string proxy = ProxyFor(*connection_->session, secure_, host_);
  proxy_ = proxy.empty() ? "" : "http://" + proxy;
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy_.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");

  if (serverCredentials_.scheme) {
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CurlAuthFor(serverCredentials_.scheme));
    curl_easy_setopt(easy, CURLOPT_USERNAME, serverCredentials_.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, serverCredentials_.password.c_str());
  }
  if (proxyCredentials_.scheme) {
    curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CurlAuthFor(proxyCredentials_.scheme));
    curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxyCredentials_.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxyCredentials_.password.c_str());
  }
}

DWORD Request::Send(const void* data, DWORD length, DWORD dwTotal) {
  // A body of 4 GiB or more is announced by a Content-Length header with an ignored total, as WinHTTP
  // expects; the header then gives the length, and curl writes it from that.
  uint64_t total = dwTotal;
  if (dwTotal == WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH) {
    for (auto it = headers_.begin(); it != headers_.end(); ++it) {
      if (!IsNamed(*it, "Content-Length")) continue;
      std::string_view value(*it);
      value.remove_prefix(value.find(':') + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      std::optional<uint64_t> announced = ParseDecimal(value);
      if (!announced) return ERROR_INVALID_PARAMETER;
      total = *announced;
      headers_.erase(it);
      break;
    }
  }
  if (length > total || (length > 0 && !data)) return ERROR_INVALID_PARAMETER;
  transfer_.Stop();
  Configure(total);
  transfer_.Start(total);
  sentBefore_ = true;
  redirects_ = 0;
  state_ = State::Sending;

  Transfer::Wait wait;
  if (length > 0) {
    wait = transfer_.Offer(static_cast<const char*>(data), length, timeouts.send);
  } else {
    // Without a body the request is on its way once connected; with one, once curl asks for it.
    wait = transfer_.DriveUntil([&] { return transfer_.Connected() && (total == 0 || transfer_.WantsBody()); },
                                timeouts.send);
  }
  if (wait == Transfer::Wait::TimedOut) return Fail(ERROR_WINHTTP_TIMEOUT);
  if (wait == Transfer::Wait::Finished && transfer_.Result() != CURLE_OK && !transfer_.HeadComplete()) {
    DWORD error = 0;
    if (TunnelRefused(&error)) {
      if (error) return Fail(error);
      state_ = State::Sent;
      return 0;
    }
    // An early answer followed by a dropped connection is still an answer; anything else failed here.
    if (!transfer_.Connected() || transfer_.Result() != CURLE_GOT_NOTHING) return Fail(ErrorFromCurl(transfer_.Result()));
  }
  if (transfer_.Uploaded() >= total) state_ = State::Sent;
  return 0;
}

bool Request::TunnelRefused(DWORD* error) {
  long status = transfer_.TunnelHead().status;
  if (status == 0 || status / 100 == 2) return false;
  // The proxy asking for its own credentials is its answer, for the proxy; any other refusal means the
  // server could not be reached, and the proxy's status must not pass for the server's.
  if (status == 407) {
    transfer_.AdoptTunnelHead();
    *error = 0;
  } else {
    *error = ERROR_WINHTTP_CANNOT_CONNECT;
  }
  return true;
}

DWORD Request::Write(const void* data, DWORD length, DWORD* written) {
  if (written) *written = 0;
  if (state_ != State::Sending) return ERROR_WINHTTP_INCORRECT_HANDLE_STATE;
  if (length > 0 && !data) return ERROR_INVALID_PARAMETER;
  if (transfer_.Accepted() + length > transfer_.BodyLength()) return ERROR_INVALID_PARAMETER;
  if (transfer_.Finished()) {
    if (transfer_.Result() != CURLE_OK) return Fail(ErrorFromCurl(transfer_.Result()));
    // The server has answered already; what is left of the body is no longer wanted.
    if (written) *written = length;
    return 0;
  }
  Transfer::Wait wait = transfer_.Keep(static_cast<const char*>(data), length, timeouts.send);
  if (wait == Transfer::Wait::TimedOut) return Fail(ERROR_WINHTTP_TIMEOUT);
  if (wait == Transfer::Wait::Finished && transfer_.Result() != CURLE_OK) {
    return Fail(ErrorFromCurl(transfer_.Result()));
  }
  if (written) *written = length;
  if (transfer_.Uploaded() >= transfer_.BodyLength()) state_ = State::Sent;
  return 0;
}

bool Request::LoginRejected() const {
  const ResponseHead& head = transfer_.Head();
  const Credentials& credentials = head.status == 407 ? proxyCredentials_ : serverCredentials_;
  if ((head.status != 401 && head.status != 407) || !credentials.scheme) return false;
  DWORD offered = OfferedSchemes(head, nullptr);
  for (DWORD scheme = 1; scheme <= WINHTTP_AUTH_SCHEME_NEGOTIATE; scheme <<= 1) {
    // curl answered a challenge it could meet with our credentials, and the server still refused.
    if ((offered & scheme) && (CurlAuthFor(scheme) & CurlAuthFor(credentials.scheme))) return true;
  }
  return false;
}

DWORD Request::AwaitHead() {
  bool mayRetryAuth = serverCredentials_.scheme || proxyCredentials_.scheme;
  auto ready = [&] {
    if (!transfer_.HeadComplete()) return false;
    long status = transfer_.Head().status;
    // curl may take another leg to authenticate; its answer is the one that counts.
    if (mayRetryAuth && (status == 401 || status == 407) && !transfer_.HeadFromTunnel()) return transfer_.Buffered() > 0;
    return true;
  };
  Transfer::Wait wait = transfer_.DriveUntil(ready, timeouts.receive);
  if (wait == Transfer::Wait::TimedOut) return ERROR_WINHTTP_TIMEOUT;
  if (transfer_.HeadComplete()) return 0;
  DWORD error = 0;
  if (TunnelRefused(&error)) return error;
  error = ErrorFromCurl(transfer_.Result());
  return error ? error : ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
}

void Request::MoveTo(const RedirectHop& hop) {
  bool sameOrigin = hop.secure == secure_ && hop.port == port_ && EqualsIgnoreCase(hop.host, host_);
  if (!sameOrigin) {
    // What proves who the caller is was meant for the server it named, not for wherever it is sent on.
    std::erase_if(headers_, [](const std::string& h) { return IsNamed(h, "Authorization"); });
    serverCredentials_ = Credentials();
  }
  url_ = hop.url;
  host_ = hop.host;
  port_ = hop.port;
  secure_ = hop.secure;
  verb_ = hop.verb;
}

DWORD Request::Receive() {
  if (state_ == State::Sending && !transfer_.Finished()) return ERROR_WINHTTP_INCORRECT_HANDLE_STATE;
  if (state_ != State::Sent && state_ != State::Sending) return ERROR_WINHTTP_INCORRECT_HANDLE_STATE;
  while (true) {
    if (DWORD error = AwaitHead()) return Fail(error);
    std::optional<RedirectHop> hop = NextHop(transfer_.Head(), url_, verb_, secure_);
    if (!hop || transfer_.HeadFromTunnel()) break;
    if (++redirects_ > kMaxRedirects) return Fail(ERROR_WINHTTP_REDIRECT_FAILED);
    bool needsBody = hop->keepsBody && transfer_.BodyLength() > 0;
    MoveTo(*hop);
    // The body went out piece by piece and is gone: the caller sends it again, to the new place.
    if (needsBody) return Fail(ERROR_WINHTTP_RESEND_REQUEST);
    transfer_.Stop();
    Configure(0);
    transfer_.Start(0);
  }
  if (LoginRejected()) return Fail(ERROR_WINHTTP_LOGIN_FAILURE);
  state_ = State::Received;
  return 0;
}

// What ending the body with the transfer's result means for a reader. A body whose end the answer
// announced (a length, a last chunk) must arrive whole; one that only the closing connection ends is
// whole when the connection closes, unless it was reset.
DWORD Request::BodyEnded() const {
  if (transfer_.HeadFromTunnel()) return 0;  // curl keeps the proxy's body to itself
  CURLcode result = transfer_.Result();
  if (result == CURLE_OK) return 0;
  if (result == CURLE_RECV_ERROR && !transfer_.PeerReset() && EndsWithTheConnection(transfer_.Head())) return 0;
  DWORD error = ErrorFromCurl(result);
  return error == ERROR_WINHTTP_RESEND_REQUEST ? ERROR_WINHTTP_CONNECTION_ERROR : error;
}

DWORD Request::Available(DWORD* available) {
  if (state_ != State::Received) return ERROR_WINHTTP_INCORRECT_HANDLE_STATE;
  Transfer::Wait wait = transfer_.DriveUntil([&] { return transfer_.Buffered() > 0; }, timeouts.receive);
  if (wait == Transfer::Wait::TimedOut) return Fail(ERROR_WINHTTP_TIMEOUT);
  if (wait == Transfer::Wait::Finished) {
    if (DWORD error = BodyEnded()) return Fail(error);
  }
  if (available) *available = static_cast<DWORD>(transfer_.Buffered());
  return 0;
}

DWORD Request::Read(void* buffer, DWORD length, DWORD* read) {
  if (read) *read = 0;
  if (state_ != State::Received) return ERROR_WINHTTP_INCORRECT_HANDLE_STATE;
  if (length > 0 && !buffer) return ERROR_INVALID_PARAMETER;
  if (length == 0) return 0;
  if (DWORD error = Available(nullptr)) return error;
  size_t n = transfer_.Take(static_cast<char*>(buffer), length);
  if (read) *read = static_cast<DWORD>(n);
  return 0;
}

DWORD Request::SetCredentials(DWORD target, DWORD scheme, std::string user, std::string password) {
  if (target != WINHTTP_AUTH_TARGET_SERVER && target != WINHTTP_AUTH_TARGET_PROXY) return ERROR_INVALID_PARAMETER;
  if (CurlAuthFor(scheme) == 0) return ERROR_INVALID_PARAMETER;
  Credentials& credentials = target == WINHTTP_AUTH_TARGET_SERVER ? serverCredentials_ : proxyCredentials_;
  credentials = {scheme, std::move(user), std::move(password)};
  return 0;
}

DWORD Request::QueryAuthSchemes(DWORD* supported, DWORD* first, DWORD* target) const {
  const ResponseHead* head = Head();
  if (!head || (head->status != 401 && head->status != 407)) return ERROR_WINHTTP_INCORRECT_HANDLE_STATE;
  DWORD firstScheme = 0;
  DWORD offered = OfferedSchemes(*head, &firstScheme);
  if (!offered) return ERROR_WINHTTP_INCORRECT_HANDLE_STATE;
  *supported = offered;
  *first = firstScheme;
  *target = head->status == 407 ? WINHTTP_AUTH_TARGET_PROXY : WINHTTP_AUTH_TARGET_SERVER;
  return 0;
}

const ResponseHead* Request::Head() const {
  return state_ == State::Received ? &transfer_.Head() : nullptr;
}

}  // namespace nf::winhttp
