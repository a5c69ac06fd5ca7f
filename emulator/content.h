// The bytes of a Drive file: held in memory, generated from a seed (so that large files cost nothing),
// or kept in a file of the emulator's folder (what uploads write).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace nf::emu {

class Content {
 public:
  virtual ~Content() = default;
  virtual uint64_t Size() const = 0;
  // Copies length bytes starting at offset; false when they cannot be read.
  virtual bool Read(uint64_t offset, char* out, size_t length) const = 0;
};

std::shared_ptr<const Content> BytesContent(std::string bytes);
std::shared_ptr<const Content> PatternContent(uint64_t size, uint32_t seed);
// Takes the file over: it is deleted when the last reader lets go.
std::shared_ptr<const Content> FileContent(std::string path, uint64_t size);

// The bytes of PatternContent, for a test or a benchmark that makes or checks the same data.
void FillPattern(uint32_t seed, uint64_t offset, char* out, size_t length);

// SHA-256 of all the content, in lower-case hex; empty when it cannot be read.
std::string Sha256Hex(const Content& content);

}  // namespace nf::emu
