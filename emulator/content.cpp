/*
 * Gives bytes from different sources one read-only interface: a string, a computed pattern, a file
 * on disk or a window onto another content. Callers try Data() first and use Read() when there is
 * no single piece of memory; hashing works this way too. Contents are shared through pointers to
 * const and do not change, which is why an MD5 can be computed once and kept under a lock.
 */
#include "emulator/content.h"
#include "emulator/text_util.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace nf::emu {
namespace {

constexpr size_t kHashBlock = 256 * 1024;

class Bytes : public Content {
 public:
  explicit Bytes(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool Read(uint64_t offset, char* out, size_t length) const override {
    if (offset + length > bytes_.size()) return false;
    std::memcpy(out, bytes_.data() + offset, length);
    return true;
  }
  const char* Data() const override { return bytes_.data(); }

 private:
  std::string bytes_;
};

// Has no Data(), so readers must go through Read(), which computes just the bytes asked for; the
// size costs no memory.
class Pattern : public Content {
 public:
  Pattern(uint64_t size, uint32_t seed) : size_(size), seed_(seed) {}
  uint64_t Size() const override { return size_; }
  bool Read(uint64_t offset, char* out, size_t length) const override {
    if (offset + length > size_) return false;
    FillPattern(seed_, offset, out, length);
    return true;
  }

 private:
  uint64_t size_;
  uint32_t seed_;
};

// Mapped once, so that answers go out straight from the page cache; read with pread where it cannot be.
class DiskFile : public Content {
 public:
  DiskFile(std::string path, uint64_t size) : path_(std::move(path)), size_(size) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    // An empty file is not mapped because mmap refuses a length of zero; Data() returns an empty
    // string for it instead. The descriptor stays open after mapping and serves pread if the
    // mapping failed.
    if (fd_ >= 0 && size_ > 0) {
      void* map = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_SHARED, fd_, 0);
      if (map != MAP_FAILED) {
        ::madvise(map, static_cast<size_t>(size_), MADV_SEQUENTIAL);
        map_ = static_cast<const char*>(map);
      }
    }
  }
  ~DiskFile() override {
    if (map_) ::munmap(const_cast<char*>(map_), static_cast<size_t>(size_));
    if (fd_ >= 0) ::close(fd_);
    // The object owns the file on disk, so the path goes even if it could not be opened.
    std::remove(path_.c_str());
  }
  uint64_t Size() const override { return size_; }
  bool Read(uint64_t offset, char* out, size_t length) const override {
    if (offset + length > size_) return false;
    if (map_) {
      std::memcpy(out, map_ + offset, length);
      return true;
    }
    while (length > 0) {
      // pread may deliver less than asked, hence the loop. Zero means the file is shorter than
      // size_ and counts as a failure, like an error or a file that never opened.
      ssize_t n = fd_ < 0 ? -1 : ::pread(fd_, out, length, static_cast<off_t>(offset));
      if (n <= 0) return false;
      out += n;
      offset += static_cast<uint64_t>(n);
      length -= static_cast<size_t>(n);
    }
    return true;
  }
  const char* Data() const override { return size_ == 0 ? "" : map_; }

 private:
  std::string path_;
  uint64_t size_;
  int fd_ = -1;
  const char* map_ = nullptr;
};

class Part : public Content {
 public:
  Part(std::shared_ptr<const Content> whole, uint64_t offset, uint64_t length)
      : whole_(std::move(whole)), offset_(offset), length_(length) {}
  uint64_t Size() const override { return length_; }
  bool Read(uint64_t offset, char* out, size_t length) const override {
    // Checked against the part's own length, then shifted: in a part at offset 100 with length 50,
    // reading 20 bytes from 10 takes bytes 110 to 129 of the whole.
    if (offset + length > length_) return false;
    return whole_->Read(offset_ + offset, out, length);
  }
  const char* Data() const override {
    const char* data = whole_->Data();
    return data ? data + offset_ : nullptr;
  }

 private:
  std::shared_ptr<const Content> whole_;
  uint64_t offset_;
  uint64_t length_;
};

// Runs the content through a digest in large blocks, straight from its memory where it has it.
std::string DigestHex(const Content& content, const EVP_MD* md) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, md, nullptr);
  const char* data = content.Data();
  // No buffer is allocated when the content is already in memory.
  std::vector<char> buffer(data ? 0 : kHashBlock);
  bool ok = true;
  for (uint64_t offset = 0; ok && offset < content.Size(); offset += kHashBlock) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kHashBlock, content.Size() - offset));
    if (data) {
      EVP_DigestUpdate(ctx, data + offset, n);
    } else {
      ok = content.Read(offset, buffer.data(), n);
      EVP_DigestUpdate(ctx, buffer.data(), n);
    }
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx, digest, &length);
  EVP_MD_CTX_free(ctx);
  // After a failed read the digest is still finished and its context freed, but the result covers
  // wrong bytes and is dropped.
  if (!ok) return "";
  return ToHex(digest, length);
}

// The multiplier's part of the pattern depends only on the low 21 bits of the offset, and its upper MiB is
// its lower one with the top bit flipped; so one table of a MiB holds it, and the rest changes once a MiB.
constexpr uint64_t kPatternStep = uint64_t{1} << 20;

const std::vector<unsigned char>& PatternTable() {
  // Built on first use; the language guarantees that concurrent first callers wait for one
  // initialisation.
  static const std::vector<unsigned char> table = [] {
    std::vector<unsigned char> t(kPatternStep);
    for (uint64_t at = 0; at < kPatternStep; ++at) t[at] = static_cast<unsigned char>((at * 2654435761u) >> 13);
    return t;
  }();
  return table;
}

// out = from ^ mask, eight bytes at a time.
void XorInto(char* out, const unsigned char* from, size_t length, unsigned char mask) {
  // The mask is repeated in all eight bytes, so byte order does not matter, and memcpy lets either
  // pointer be unaligned. Of 20 bytes, 16 go as two words and 4 singly.
  const uint64_t wide = mask * 0x0101010101010101ull;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, from + i, 8);
    word ^= wide;
    std::memcpy(out + i, &word, 8);
  }
  for (; i < length; ++i) out[i] = static_cast<char>(from[i] ^ mask);
}

}  // namespace

std::string Content::Md5Hex() const {
  std::lock_guard<std::mutex> lock(md5Mutex_);
  // Hashing happens under the lock, so simultaneous callers wait for one computation. The empty
  // result of a failed read is kept as well and not tried again.
  if (!md5_) md5_ = DigestHex(*this, EVP_md5());
  return *md5_;
}

void Content::KeepMd5(std::string hex) const {
  std::lock_guard<std::mutex> lock(md5Mutex_);
  md5_ = std::move(hex);
}

std::shared_ptr<const Content> BytesContent(std::string bytes) { return std::make_shared<Bytes>(std::move(bytes)); }
std::shared_ptr<const Content> PatternContent(uint64_t size, uint32_t seed) {
  return std::make_shared<Pattern>(size, seed);
}
std::shared_ptr<const Content> FileContent(std::string path, uint64_t size) {
  return std::make_shared<DiskFile>(std::move(path), size);
}
std::shared_ptr<const Content> PartContent(std::shared_ptr<const Content> whole, uint64_t offset, uint64_t length) {
  return std::make_shared<Part>(std::move(whole), offset, length);
}

void FillPattern(uint32_t seed, uint64_t offset, char* out, size_t length) {
  // Position-dependent, so a lost, repeated or shifted block shows: the byte at offset "at" is
  // ((at * 2654435761) >> 13) ^ (at >> 20) ^ seed.
  const unsigned char* table = PatternTable().data();
  while (length > 0) {
    // Stops at the next MiB boundary, where the mask changes: 20 bytes from offset 1048570 are
    // done as 6 and then 14.
    size_t n = static_cast<size_t>(std::min<uint64_t>(length, kPatternStep - offset % kPatternStep));
    // The 0x80 stands in for the table's missing upper MiB. With seed 0, offset 1 gives 0xBB;
    // offset 1048577 has the same table byte but the mask 0x81, giving 0x3A. Only the low eight
    // bits of the seed have an effect.
    auto mask = static_cast<unsigned char>((offset >> 20) ^ seed ^ ((offset >> 20) & 1 ? 0x80 : 0));
    XorInto(out, table + offset % kPatternStep, n, mask);
    out += n;
    offset += n;
    length -= n;
  }
}

std::string Sha256Hex(const Content& content) { return DigestHex(content, EVP_sha256()); }

}  // namespace nf::emu
