#include "emulator/body_receiver.h"

#include <fcntl.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <vector>

#include "emulator/trailing_hasher.h"

namespace nf::emu {
namespace {

constexpr size_t kMaxMemoryBody = 16 * 1024 * 1024;
// httplib hands the body over 4 KiB at a time; an upload is read and written in large pieces instead.
constexpr size_t kUploadBuffer = 256 * 1024;
constexpr int kReadTimeoutMs = CPPHTTPLIB_READ_TIMEOUT_SECOND * 1000;

bool WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, kReadTimeoutMs) > 0;
}

// The announced length of a body sent whole; nullopt for a chunked one or none given.
std::optional<uint64_t> AnnouncedLength(const httplib::Request& request) {
  if (request.has_header("Transfer-Encoding") || !request.has_header("Content-Length")) return std::nullopt;
  std::string text = request.get_header_value("Content-Length");
  char* end = nullptr;
  unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || *end || text.front() == '-') return std::nullopt;
  return value;
}

// Reads length bytes of the body straight from the TLS connection. httplib reads the head a byte at a
// time, so the body is all still in the connection; the connection stays usable for the next request.
bool ReadIntoFile(const httplib::Request& request, uint64_t length, int fd, uint64_t& received,
                  const std::function<void(uint64_t)>& written) {
  // httplib hands the connection out as const, but it is this request's and is read the way httplib would.
  SSL* ssl = const_cast<SSL*>(request.ssl);
  int socket = SSL_get_fd(ssl);
  std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(kUploadBuffer, std::max<uint64_t>(length, 1))));
  size_t filled = 0;
  bool ok = true;
  while (received + filled < length) {
    if (!SSL_has_pending(ssl) && !WaitReadable(socket)) {
      ok = false;
      break;
    }
    size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size() - filled, length - received - filled));
    size_t got = 0;
    if (SSL_read_ex(ssl, buffer.data() + filled, want, &got) != 1) {
      int error = SSL_get_error(ssl, 0);
      if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) continue;
      ok = false;
      break;
    }
    filled += got;
    if (filled == buffer.size()) {
      ok = WriteAll(fd, buffer.data(), filled);
      received += filled;
      filled = 0;
      if (!ok) break;
      written(received);
    }
  }
  if (ok && filled > 0) ok = WriteAll(fd, buffer.data(), filled);
  received += filled;
  written(received);
  return ok && received == length;
}

}  // namespace

BodyResult ReceiveBody(const httplib::Request& request, const httplib::ContentReader* reader,
                       const BodyTarget& target, Incoming& in, std::shared_ptr<const Content>& upload) {
  // A request with neither a length nor chunks has no body (httplib would wait for the end of the
  // connection instead).
  if (!reader || (!request.has_header("Content-Length") && !request.has_header("Transfer-Encoding"))) {
    return BodyResult::Received;
  }
  std::optional<uint64_t> announced = AnnouncedLength(request);
  const std::string& uploadPath = target.uploadPath;
  if (uploadPath.empty()) {
    bool fits = true;
    bool read = (*reader)([&](const char* data, size_t length) {
      in.bodyLength += length;
      if (in.body.size() + length > kMaxMemoryBody) fits = false;
      if (fits) in.body.append(data, length);
      return true;
    });
    if (!read || (announced && in.bodyLength != *announced)) return BodyResult::Incomplete;
    return fits ? BodyResult::Received : BodyResult::TooLarge;
  }
  int fd = ::open(uploadPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  std::unique_ptr<TrailingHasher> hasher;
  if (ok && target.hashUpload) hasher = std::make_unique<TrailingHasher>(uploadPath);
  auto written = [&](uint64_t total) {
    if (hasher) hasher->Written(total);
  };
  if (target.cutAfter) {
    // The connection breaks after these bytes: what came is thrown away.
    if (announced && request.ssl) {
      (void)ReadIntoFile(request, std::min(*announced, *target.cutAfter), fd, in.bodyLength, written);
    }
    ok = false;
  } else if (announced && request.ssl) {
    ok = ReadIntoFile(request, *announced, fd, in.bodyLength, written) && ok;
  } else {
    bool read = (*reader)([&](const char* data, size_t length) {
      in.bodyLength += length;
      ok = ok && WriteAll(fd, data, length);
      if (ok) written(in.bodyLength);
      return true;
    });
    ok = ok && read && (!announced || in.bodyLength == *announced);
  }
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  std::string md5 = ok && hasher ? hasher->Finish() : "";
  hasher.reset();
  if (!ok) {
    std::remove(uploadPath.c_str());
    return BodyResult::Incomplete;
  }
  upload = FileContent(uploadPath, in.bodyLength);
  if (!md5.empty()) upload->KeepMd5(md5);
  return BodyResult::Received;
}

}  // namespace nf::emu
