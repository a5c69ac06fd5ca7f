/*
 * Turns curl's callbacks into blocking steps for one exchange at a time. Start resets the state
 * and adds the easy handle to the multi handle; DriveUntil then runs curl, whose callbacks move
 * body bytes, collect header lines and bump activity_, until the caller's condition holds. Offer
 * and Keep feed the upload and Take drains the download, each lifting a pause that OnRead or
 * OnWrite asked for. The callbacks run inside curl calls on the caller's thread, so the shared
 * fields have no lock.
 */
#include "platform/winhttp/transfer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>

namespace nf::winhttp {
namespace {

// curl_global_init is not thread-safe in every libcurl build, so call_once makes concurrent first
// constructors wait for a single call.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// "HTTP/1.1 200 OK": the three-digit code and the text after it.
void ParseStatusLine(std::string_view line, ResponseHead* head) {
  // With "HTTP/1.1 200 OK" the rest is "200 OK": three digits are read and a space must follow.
  // "HTTP/2 200" passes with an empty text, while "2000" is rejected by the fourth character. A
  // rejected line leaves status at 0.
  size_t space = line.find(' ');
  if (space == std::string_view::npos) return;
  std::string_view rest = line.substr(space + 1);
  long status = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + std::min<size_t>(rest.size(), 3), status);
  if (error != std::errc() || end != rest.data() + 3 || (rest.size() > 3 && rest[3] != ' ')) return;
  head->status = status;
  head->statusText = std::string(Trim(rest.substr(3)));
}

}  // namespace

Transfer::Transfer() {
  InitialiseCurlOnce();
  // Both handles live as long as the object, so a later exchange can reuse a connection from the
  // multi handle's pool.
  multi_ = curl_multi_init();
  easy_ = curl_easy_init();
}

Transfer::~Transfer() {
  // The easy handle must leave the multi handle before either is cleaned up.
  Stop();
  curl_easy_cleanup(easy_);
  curl_multi_cleanup(multi_);
}

void Transfer::Start(uint64_t bodyLength) {
  // Detaches a previous exchange first, so that no callback of it can touch the state being reset.
  Stop();
  connected_ = finished_ = false;
  result_ = CURLE_OK;
  bodyLength_ = bodyLength;
  uploaded_ = 0;
  offer_ = nullptr;
  offerLength_ = offerTaken_ = 0;
  kept_.clear();
  sendPaused_ = receivePaused_ = false;
  reading_ = Reading::None;
  legStarted_ = false;
  headComplete_ = false;
  headFromTunnel_ = false;
  head_ = ResponseHead();
  tunnelHead_ = ResponseHead();
  received_.clear();
  receivedOffset_ = 0;

  curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &Transfer::OnRead);
  curl_easy_setopt(easy_, CURLOPT_READDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &Transfer::OnPrereq);
  curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
  // A body handed over piece by piece cannot be rewound; curl then fails and the caller sends again.
  curl_easy_setopt(easy_, CURLOPT_SEEKFUNCTION, &Transfer::OnSeek);
  // curl may leave the buffer alone when there is no error, and PeerReset would then read the
  // message of the previous exchange.
  errorText_[0] = 0;
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
  curl_multi_add_handle(multi_, easy_);
  active_ = true;
}

void Transfer::Stop() {
  if (!active_) return;
  curl_multi_remove_handle(multi_, easy_);
  active_ = false;
}

bool Transfer::PeerReset() const {
  // curl keeps the socket's errno only for connecting; its message names a reset.
  return std::strstr(errorText_, "reset") != nullptr;
}

void Transfer::CollectMessages() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
      finished_ = true;
      result_ = message->data.result;
    }
  }
}

// Ready is tested before Finished, so a condition met by the last bytes of an exchange still
// counts. Any callback changes activity_ and so restarts the idle clock; an idleTimeout of zero or
// less switches the timeout off.
Transfer::Wait Transfer::DriveUntil(const std::function<bool()>& ready, std::chrono::milliseconds idleTimeout) {
  using Clock = std::chrono::steady_clock;
  auto lastMove = Clock::now();
  uint64_t seen = activity_;
  while (true) {
    if (ready()) return Wait::Ready;
    if (finished_ || !active_) return Wait::Finished;
    int running = 0;
    curl_multi_perform(multi_, &running);
    CollectMessages();
    if (ready()) return Wait::Ready;
    if (finished_) return Wait::Finished;
    auto now = Clock::now();
    if (activity_ != seen) {
      seen = activity_;
      lastMove = now;
    } else if (!connected_) {
      lastMove = now;  // curl bounds resolving and connecting itself
    } else if (idleTimeout.count() > 0 && now - lastMove >= idleTimeout) {
      return Wait::TimedOut;
    }
    // Returns early when a socket is ready. The 50 ms cap also bounds how late an idle timeout is
    // noticed: one of 200 ms is reported after roughly 250 ms at worst.
    curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
  }
}

// Ready means that curl has copied the bytes, not that the server has them. The data is borrowed,
// so offer_ is dropped before returning, whatever the outcome. An empty offer is ready at once.
Transfer::Wait Transfer::Offer(const char* data, size_t length, std::chrono::milliseconds idleTimeout) {
  offer_ = data;
  offerLength_ = length;
  offerTaken_ = 0;
  Unpause();
  Wait result = DriveUntil([this] { return offerTaken_ == offerLength_; }, idleTimeout);
  offer_ = nullptr;
  offerLength_ = offerTaken_ = 0;
  return result;
}

// For a body of 100000 bytes in pieces of 40000, the first is only kept, the second makes 80000
// and passes the block size of 65536, so both go out. The last 20000 are below a block but bring
// Accepted() to 100000, which sends them too.
Transfer::Wait Transfer::Keep(const char* data, size_t length, std::chrono::milliseconds idleTimeout) {
  if (length >= kSendBlock) {
    // Bytes kept earlier come before this piece in the body, so they must go first.
    if (Wait kept = OfferKept(idleTimeout); kept != Wait::Ready) return kept;
    return Offer(data, length, idleTimeout);
  }
  // Fewer than kSendBlock bytes are kept at this point and the piece is shorter than a block, so
  // two blocks of capacity always suffice.
  if (kept_.capacity() < 2 * kSendBlock) kept_.reserve(2 * kSendBlock);
  kept_.append(data, length);
  if (kept_.size() < kSendBlock && Accepted() < bodyLength_) return Wait::Ready;
  return OfferKept(idleTimeout);
}

Transfer::Wait Transfer::OfferKept(std::chrono::milliseconds idleTimeout) {
  if (kept_.empty()) return Wait::Ready;
  Wait result = Offer(kept_.data(), kept_.size(), idleTimeout);
  // Cleared only now, because offer_ pointed into this string while curl was reading it.
  kept_.clear();
  return result;
}

size_t Transfer::Take(char* out, size_t length) {
  size_t n = std::min(length, Buffered());
  std::memcpy(out, received_.data() + receivedOffset_, n);
  receivedOffset_ += n;
  // The buffer must be emptied before Unpause, which may run OnWrite at once and store the next
  // chunk in it.
  if (Buffered() == 0) {
    received_.clear();
    receivedOffset_ = 0;
    Unpause();
  }
  return n;
}

void Transfer::Unpause() {
  if (!active_ || finished_) return;
  // A direction is resumed only when its callback can make progress; otherwise it would pause
  // again straight away.
  bool resumeSend = sendPaused_ && offerTaken_ < offerLength_;
  bool resumeReceive = receivePaused_ && Buffered() == 0;
  if (!resumeSend && !resumeReceive) return;
  if (resumeSend) sendPaused_ = false;
  if (resumeReceive) receivePaused_ = false;
  // Callbacks may run inside this call and pause again.
  curl_easy_pause(easy_, (sendPaused_ ? CURLPAUSE_SEND : 0) | (receivePaused_ ? CURLPAUSE_RECV : 0));
}

// Returning 0 tells curl that the body is over, so it is done only once bodyLength_ bytes have
// gone out. Before that, a missing offer pauses the upload until Offer brings more.
size_t Transfer::OnRead(char* buffer, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  ++t->activity_;
  size_t room = size * count;
  size_t available = t->offerLength_ - t->offerTaken_;
  if (available > 0) {
    size_t n = std::min(room, available);
    std::memcpy(buffer, t->offer_ + t->offerTaken_, n);
    t->offerTaken_ += n;
    t->uploaded_ += n;
    return n;
  }
  if (t->uploaded_ >= t->bodyLength_) return 0;
  t->sendPaused_ = true;
  return CURL_READFUNC_PAUSE;
}

size_t Transfer::OnWrite(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  ++t->activity_;
  // Refusing the chunk loses nothing: curl holds it and delivers it again after the pause is
  // lifted.
  if (t->Buffered() > 0) {
    t->receivePaused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  t->received_.assign(data, size * count);
  t->receivedOffset_ = 0;
  return size * count;
}

size_t Transfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<Transfer*>(self);
  ++t->activity_;
  t->AddHeaderLine(std::string_view(data, size * count));
  return size * count;
}

void Transfer::AddHeaderLine(std::string_view line) {
  std::string_view text = Trim(line);
  if (line.starts_with("HTTP/")) {
    // A new answer: an interim one, the next leg of an authentication, or the proxy's to CONNECT,
    // which comes before the leg's request has gone out and so can never be the server's.
    reading_ = legStarted_ ? Reading::Server : Reading::Tunnel;
    ResponseHead& head = reading_ == Reading::Server ? head_ : tunnelHead_;
    if (reading_ == Reading::Server) headComplete_ = false;
    head = ResponseHead();
    ParseStatusLine(text, &head);
    head.raw.assign(text).append("\r\n");
    return;
  }
  if (reading_ == Reading::None) return;  // trailers after the body are no part of the head
  ResponseHead& head = reading_ == Reading::Server ? head_ : tunnelHead_;
  if (text.empty()) {
    head.raw += "\r\n";
    // After "100 Continue" headComplete_ stays false and legStarted_ stays true, so the next
    // status line still counts as the server's and replaces the interim head.
    if (reading_ == Reading::Server && head.status >= 200) {
      headComplete_ = true;
      legStarted_ = false;  // another answer needs another request first
    }
    reading_ = Reading::None;
    return;
  }
  if ((line.front() == ' ' || line.front() == '\t') && !head.headers.empty()) {
    // A folded line continues the value above it.
    head.headers.back().second.append(" ").append(text);
    head.raw.append(" ").append(text).append("\r\n");
    return;
  }
  // A line without a colon is kept in raw but adds no header.
  size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    head.headers.emplace_back(std::string(Trim(text.substr(0, colon))), std::string(Trim(text.substr(colon + 1))));
  }
  head.raw.append(text).append("\r\n");
}

void Transfer::AdoptTunnelHead() {
  // A tunnel status of 0 means that no readable answer came from the proxy, so there is nothing to
  // adopt.
  if (!finished_ || headComplete_ || !tunnelHead_.status) return;
  head_ = tunnelHead_;
  headComplete_ = headFromTunnel_ = true;
}

// curl calls this once the connection is ready, before it sends the request. Setting connected_
// here lets the idle timeout of DriveUntil begin to count, and legStarted_ makes the next status
// line the server's.
int Transfer::OnPrereq(void* self, char*, char*, int, int) {
  auto* t = static_cast<Transfer*>(self);
  ++t->activity_;
  t->connected_ = true;
  t->legStarted_ = true;
  return CURL_PREREQFUNC_OK;
}

int Transfer::OnSeek(void*, curl_off_t, int) { return CURL_SEEKFUNC_CANTSEEK; }

}  // namespace nf::winhttp
