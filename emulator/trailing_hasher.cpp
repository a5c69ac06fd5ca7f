/*
 * A worker thread reads the file through its own descriptor and feeds MD5 up to the byte count
 * last reported. Written, Finish and the destructor change the shared state under the mutex and
 * wake the worker. The result is written without the lock, which works because Finish reads it
 * after joining. Call Finish once, after the last Written.
 */
#include "emulator/trailing_hasher.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <vector>

#include "emulator/text_util.h"

namespace nf::emu {
namespace {

constexpr size_t kBlock = 256 * 1024;

}  // namespace

TrailingHasher::TrailingHasher(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  // Started in the body, when all the members Run uses are initialised.
  thread_ = std::thread([this] { Run(); });
}

TrailingHasher::~TrailingHasher() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      abandoned_ = true;
    }
    progress_.notify_all();
    thread_.join();
  }
  // Closed after the join, since the worker reads from it until then.
  if (fd_ >= 0) ::close(fd_);
}

void TrailingHasher::Written(uint64_t total) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    written_ = total;
  }
  progress_.notify_all();
}

std::string TrailingHasher::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  progress_.notify_all();
  thread_.join();
  return hex_;
}

void TrailingHasher::Run() {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  std::vector<char> buffer(kBlock);
  uint64_t hashed = 0;
  bool ok = fd_ >= 0;
  while (ok) {
    uint64_t target;
    bool last;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      progress_.wait(lock, [&] { return written_ > hashed || finished_ || abandoned_; });
      if (abandoned_) break;
      // Copied so that reading and hashing run without the lock and do not hold up the writer.
      target = written_;
      last = finished_;
    }
    while (ok && hashed < target) {
      ssize_t n = ::pread(fd_, buffer.data(), static_cast<size_t>(std::min<uint64_t>(kBlock, target - hashed)),
                          static_cast<off_t>(hashed));
      // End of file before the target counts as failure too, and leaves the result empty.
      ok = n > 0;
      if (ok) {
        EVP_DigestUpdate(ctx, buffer.data(), static_cast<size_t>(n));
        hashed += static_cast<uint64_t>(n);
      }
    }
    if (ok && last && hashed == target) {
      unsigned char digest[EVP_MAX_MD_SIZE];
      unsigned int length = 0;
      EVP_DigestFinal_ex(ctx, digest, &length);
      hex_ = ToHex(digest, length);
      break;
    }
  }
  EVP_MD_CTX_free(ctx);
}

}  // namespace nf::emu
