// A one-connection TCP server on 127.0.0.1 whose conversation a test scripts, for the cases that need
// raw control of the wire; and a tiny forward proxy (CONNECT tunnels and plain requests).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nf::test {

// Reads from fd until the end of an HTTP request head; empty on timeout or close.
std::string ReadRequestHead(int fd, int timeoutMs = 5000);
bool SendAll(int fd, const std::string& bytes);

class LoopbackServer {
 public:
  // script runs on the server's thread with the accepted connection; it is closed afterwards.
  explicit LoopbackServer(std::function<void(int fd)> script);
  ~LoopbackServer();
  int Port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

class TinyProxy {
 public:
  // CONNECT requests are tunnelled to 127.0.0.1:tunnelPort whatever host they name.
  explicit TinyProxy(int tunnelPort);
  ~TinyProxy();
  int Port() const { return port_; }
  std::vector<std::string> RequestLines() const;
  // From now on a CONNECT is answered with this head (and its body) instead of being tunnelled.
  void RefuseTunnelsWith(const std::string& answer);

 private:
  void Serve(int fd);
  std::string refusal_;
  int listener_ = -1;
  int port_ = 0;
  int tunnelPort_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::thread> workers_;
};

}  // namespace nf::test
