#include "tests/unit/winhttp/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace nf::test {
namespace {

// The port stays 0 in the bind, so the system picks a free one and getsockname reads it back;
// servers in parallel tests do not collide.
int Listen(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, 8);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return fd;
}

// Accepts with a bound wait so that a test whose client never comes does not hang.
int AcceptWithin(int listener, int timeoutMs) {
  pollfd p{listener, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return -1;
  return accept(listener, nullptr, nullptr);
}

int ConnectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Copies bytes both ways until one side closes or fails, or nothing arrives for 10 seconds.
// Hang-ups and errors go through read as well, whose result of 0 or less ends the loop. The caller
// closes both descriptors.
void Relay(int a, int b) {
  char buffer[65536];
  pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
  while (poll(p, 2, 10000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(p[i].fd, buffer, sizeof buffer);
      if (n <= 0 || !SendAll(p[1 - i].fd, std::string(buffer, static_cast<size_t>(n)))) return;
    }
  }
}

}  // namespace

// Reads one byte at a time so that nothing past the blank line is consumed; a body or the first
// tunnel bytes stay in the socket for the next reader.
std::string ReadRequestHead(int fd, int timeoutMs) {
  std::string head;
  char c;
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0 || read(fd, &c, 1) != 1) return "";
    head += c;
  }
  return head;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error return where SIGPIPE would end the test process.
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

LoopbackServer::LoopbackServer(std::function<void(int fd)> script) {
  listener_ = Listen(&port_);
  thread_ = std::thread([this, script] {
    int fd = AcceptWithin(listener_, 10000);
    if (fd < 0) return;
    script(fd);
    close(fd);
  });
}

// Waits for the script to finish, or up to 10 seconds if no client ever came.
LoopbackServer::~LoopbackServer() {
  thread_.join();
  close(listener_);
}

TinyProxy::TinyProxy(int tunnelPort) : tunnelPort_(tunnelPort) {
  listener_ = Listen(&port_);
  thread_ = std::thread([this] {
    while (!stop_) {
      // The short wait bounds how long a stop request goes unnoticed.
      int fd = AcceptWithin(listener_, 100);
      if (fd >= 0) workers_.emplace_back([this, fd] { Serve(fd); });
    }
  });
}

TinyProxy::~TinyProxy() {
  stop_ = true;
  // The accepting thread is the only one that adds workers, so once it is joined the list can be
  // walked without a lock.
  thread_.join();
  for (std::thread& worker : workers_) worker.join();
  close(listener_);
}

std::vector<std::string> TinyProxy::RequestLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void TinyProxy::RefuseTunnelsWith(const std::string& answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  refusal_ = answer;
}

void TinyProxy::Serve(int fd) {
  std::string head = ReadRequestHead(fd);
  std::string line = head.substr(0, head.find("\r\n"));
  std::string refusal;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Logged before any answer goes out, so a client that has its answer finds its line in the
    // log. A connection that sends no complete head logs an empty line.
    lines_.push_back(line);
    // Copied so that the lock is not held during network traffic.
    refusal = refusal_;
  }
  if (line.rfind("CONNECT ", 0) == 0 && !refusal.empty()) {
    SendAll(fd, refusal);
  } else if (line.rfind("CONNECT ", 0) == 0) {
    int upstream = ConnectLoopback(tunnelPort_);
    if (upstream >= 0 && SendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n")) Relay(fd, upstream);
    if (upstream >= 0) close(upstream);
  } else if (!line.empty()) {
    SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nConnection: close\r\n\r\nvia proxy");
  }
  close(fd);
}

}  // namespace nf::test
