// The bytes of a Drive file: held in memory, generated from a seed (so that large files cost nothing),
// kept in a file of the emulator's folder (what uploads write), or a part of another content (the media
// part of a multipart upload).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace nf::emu {

class Content {
 public:
  virtual ~Content() = default;
  virtual uint64_t Size() const = 0;
  // Copies length bytes starting at offset; false when they cannot be read.
  virtual bool Read(uint64_t offset, char* out, size_t length) const = 0;
  // All the bytes in one piece of memory when the content has them so (answers are then written straight
  // from it); nullptr otherwise.
  virtual const char* Data() const { return nullptr; }

  // MD5 of all the content in lower-case hex, worked out on first use and kept; empty when it cannot be
  // read. A receiver that hashed the bytes on their way in hands its result over with KeepMd5.
  std::string Md5Hex() const;
  void KeepMd5(std::string hex) const;

 private:
  mutable std::mutex md5Mutex_;
  mutable std::optional<std::string> md5_;
};

std::shared_ptr<const Content> BytesContent(std::string bytes);
std::shared_ptr<const Content> PatternContent(uint64_t size, uint32_t seed);
// Takes the file over: it is deleted when the last reader lets go.
std::shared_ptr<const Content> FileContent(std::string path, uint64_t size);
// length bytes of whole from offset on; whole is kept alive as long as the part is.
std::shared_ptr<const Content> PartContent(std::shared_ptr<const Content> whole, uint64_t offset, uint64_t length);

// The bytes of PatternContent, for a test or a benchmark that makes or checks the same data.
void FillPattern(uint32_t seed, uint64_t offset, char* out, size_t length);

// SHA-256 of all the content, in lower-case hex; empty when it cannot be read.
std::string Sha256Hex(const Content& content);

}  // namespace nf::emu
