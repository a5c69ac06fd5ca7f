// MD5 of a file while it is being written, on a thread of its own that follows the writer, so that the
// checksum of an upload is ready about when its last byte is.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace nf::emu {

class TrailingHasher {
 public:
  explicit TrailingHasher(const std::string& path);
  ~TrailingHasher();  // abandons the work if Finish was not called
  TrailingHasher(const TrailingHasher&) = delete;
  TrailingHasher& operator=(const TrailingHasher&) = delete;

  // The writer has written this many bytes from the start of the file.
  void Written(uint64_t total);
  // Waits for the hash of all bytes written; empty when the file could not be read.
  [[nodiscard]] std::string Finish();

 private:
  void Run();

  int fd_ = -1;
  std::mutex mutex_;
  std::condition_variable progress_;
  uint64_t written_ = 0;
  bool finished_ = false;
  bool abandoned_ = false;
  std::string hex_;
  std::thread thread_;
};

}  // namespace nf::emu
