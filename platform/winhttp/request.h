// A request handle: WinHTTP's send / write / receive / read sequence on one Transfer. Every operation
// returns 0 or the WinHTTP error code to report.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winhttp/handles.h"
#include "platform/winhttp/redirect.h"
#include "platform/winhttp/tls_policy.h"
#include "platform/winhttp/transfer.h"

namespace nf::winhttp {

class Request : public Handle {
 public:
  Request(std::shared_ptr<Connection> connection, std::string verb, std::string object, bool secure,
          INTERNET_PORT port);

  DWORD AddHeaders(std::string_view text, DWORD modifiers);
  DWORD Send(const void* data, DWORD length, DWORD total);
  DWORD Write(const void* data, DWORD length, DWORD* written);
  DWORD Receive();
  DWORD Available(DWORD* available);
  DWORD Read(void* buffer, DWORD length, DWORD* read);
  DWORD SetCredentials(DWORD target, DWORD scheme, std::string user, std::string password);
  DWORD QueryAuthSchemes(DWORD* supported, DWORD* first, DWORD* target) const;
  // The answer's head once WinHttpReceiveResponse has succeeded, else null.
  const ResponseHead* Head() const;

  DWORD securityFlags = 0;
  DWORD autologonPolicy = WINHTTP_AUTOLOGON_SECURITY_LEVEL_MEDIUM;

 private:
  struct Credentials {
    DWORD scheme = 0;
    std::string user;
    std::string password;
  };
  enum class State { Opened, Sending, Sent, Received, Failed };

  void Configure(uint64_t bodyLength);
  DWORD Fail(DWORD error);
  DWORD AwaitHead();
  bool TunnelRefused(DWORD* error);
  void MoveTo(const RedirectHop& hop);
  DWORD BodyEnded() const;
  bool LoginRejected() const;

  std::shared_ptr<Connection> connection_;
  // Where the request goes: the handle's server at first, then where redirects lead.
  std::string verb_;
  std::string host_;
  INTERNET_PORT port_;
  bool secure_;
  std::string url_;
  int redirects_ = 0;
  std::vector<std::string> headers_;
  Credentials serverCredentials_;
  Credentials proxyCredentials_;
  // Security flags of the last send: a change needs a new handshake.
  DWORD flagsOfLastSend_ = 0;
  bool sentBefore_ = false;

  State state_ = State::Opened;
  TlsPolicy tls_;
  Transfer transfer_;
  curl_slist* headerList_ = nullptr;
  curl_slist* connectTo_ = nullptr;
  std::string proxy_;
  std::string caBundle_;

 public:
  ~Request() override;
};

}  // namespace nf::winhttp
