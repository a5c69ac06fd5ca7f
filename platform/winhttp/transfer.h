// One HTTP exchange on a libcurl multi handle, driven by the caller's thread. The body goes out in
// blocks gathered from the caller's pieces and comes in one curl chunk at a time: curl is paused in
// either direction while the caller has not given or taken the next, so memory stays bounded.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nf::winhttp {

struct ResponseHead {
  long status = 0;
  std::string statusText;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string raw;  // status line and header lines, each ending in CRLF, then an empty line
};

class Transfer {
 public:
  enum class Wait { Ready, Finished, TimedOut };

  Transfer();
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // The easy handle, to be configured between Stop and Start. Start installs the callbacks.
  CURL* Easy() { return easy_; }
  void Start(uint64_t bodyLength);
  void Stop();
  bool Active() const { return active_; }

  // Runs curl until ready() holds, the exchange ends, or nothing moves for idleTimeout once connected.
  Wait DriveUntil(const std::function<bool()>& ready, std::chrono::milliseconds idleTimeout);

  // Makes bytes available to the upload and drives until curl has taken all of them.
  Wait Offer(const char* data, size_t length, std::chrono::milliseconds idleTimeout);
  // Keeps a copy of the bytes for the upload, and once a block of them is kept, or the body is
  // complete, drives until curl has taken all: a body written in small pieces goes out in large ones,
  // without a round of curl for each. A piece of a block or more is offered as it stands.
  Wait Keep(const char* data, size_t length, std::chrono::milliseconds idleTimeout);
  static constexpr size_t kSendBlock = 64 * 1024;

  bool Connected() const { return connected_; }
  bool WantsBody() const { return sendPaused_; }
  uint64_t BodyLength() const { return bodyLength_; }
  uint64_t Uploaded() const { return uploaded_; }
  // What curl has taken and what is kept for it.
  uint64_t Accepted() const { return uploaded_ + kept_.size(); }
  bool HeadComplete() const { return headComplete_; }
  bool Finished() const { return finished_; }
  CURLcode Result() const { return result_; }
  // The exchange ended because the peer reset the connection (rather than closing it).
  bool PeerReset() const;
  const ResponseHead& Head() const { return head_; }
  // The proxy's last answer to CONNECT, complete or not; status 0 when there was none.
  const ResponseHead& TunnelHead() const { return tunnelHead_; }
  // Takes the proxy's refusal of the tunnel as the answer; only once the exchange has ended without one.
  void AdoptTunnelHead();
  bool HeadFromTunnel() const { return headFromTunnel_; }

  size_t Buffered() const { return received_.size() - receivedOffset_; }
  // Copies up to length buffered bytes out and lets curl deliver the next chunk once all are taken.
  size_t Take(char* out, size_t length);

 private:
  static size_t OnRead(char* buffer, size_t size, size_t count, void* self);
  static size_t OnWrite(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static int OnPrereq(void* self, char*, char*, int, int);
  static int OnSeek(void*, curl_off_t, int);
  void AddHeaderLine(std::string_view line);
  void Unpause();
  void CollectMessages();
  Wait OfferKept(std::chrono::milliseconds idleTimeout);

  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  bool active_ = false;
  bool connected_ = false;
  bool finished_ = false;
  CURLcode result_ = CURLE_OK;
  uint64_t activity_ = 0;

  uint64_t bodyLength_ = 0;
  uint64_t uploaded_ = 0;
  // What curl may take now, and what Keep holds until a block is full.
  const char* offer_ = nullptr;
  size_t offerLength_ = 0;
  size_t offerTaken_ = 0;
  std::string kept_;
  bool sendPaused_ = false;

  // Which answer header lines belong to: the proxy's to CONNECT until the request of a leg is on its
  // way (curl's pre-request call), the server's after it; none after the blank line (trailers).
  enum class Reading { None, Tunnel, Server };
  Reading reading_ = Reading::None;
  bool legStarted_ = false;
  bool headComplete_ = false;
  bool headFromTunnel_ = false;
  ResponseHead head_;
  ResponseHead tunnelHead_;
  std::string received_;
  size_t receivedOffset_ = 0;
  bool receivePaused_ = false;
  char errorText_[CURL_ERROR_SIZE] = {};
};

}  // namespace nf::winhttp
