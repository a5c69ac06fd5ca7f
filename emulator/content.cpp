#include "emulator/content.h"
#include "emulator/text_util.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace nf::emu {
namespace {

class Bytes : public Content {
 public:
  explicit Bytes(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool Read(uint64_t offset, char* out, size_t length) const override {
    if (offset + length > bytes_.size()) return false;
    std::memcpy(out, bytes_.data() + offset, length);
    return true;
  }

 private:
  std::string bytes_;
};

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

class DiskFile : public Content {
 public:
  DiskFile(std::string path, uint64_t size) : path_(std::move(path)), size_(size) {}
  ~DiskFile() override { std::remove(path_.c_str()); }
  uint64_t Size() const override { return size_; }
  bool Read(uint64_t offset, char* out, size_t length) const override {
    if (offset + length > size_) return false;
    FILE* file = std::fopen(path_.c_str(), "rb");
    if (!file) return false;
    bool ok = fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, length, file) == length;
    std::fclose(file);
    return ok;
  }

 private:
  std::string path_;
  uint64_t size_;
};

}  // namespace

std::shared_ptr<const Content> BytesContent(std::string bytes) { return std::make_shared<Bytes>(std::move(bytes)); }
std::shared_ptr<const Content> PatternContent(uint64_t size, uint32_t seed) {
  return std::make_shared<Pattern>(size, seed);
}
std::shared_ptr<const Content> FileContent(std::string path, uint64_t size) {
  return std::make_shared<DiskFile>(std::move(path), size);
}

void FillPattern(uint32_t seed, uint64_t offset, char* out, size_t length) {
  // Position-dependent, so a lost, repeated or shifted block shows.
  for (size_t i = 0; i < length; ++i) {
    uint64_t at = offset + i;
    out[i] = static_cast<char>(((at * 2654435761u) >> 13) ^ (at >> 20) ^ seed);
  }
}

std::string Sha256Hex(const Content& content) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (uint64_t offset = 0; ok && offset < content.Size(); offset += buffer.size()) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), content.Size() - offset));
    ok = content.Read(offset, buffer.data(), n);
    EVP_DigestUpdate(ctx, buffer.data(), n);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx, digest, &length);
  EVP_MD_CTX_free(ctx);
  if (!ok) return "";
  return ToHex(digest, length);
}

}  // namespace nf::emu
