// An owned, zero-filled host event table whose first 32-bit word is its size.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

class HostEventTableBuffer {
 public:
  explicit HostEventTableBuffer(uint32_t size) : size_(size), slots_(new uint64_t[size / 8]()) {
    std::memcpy(slots_.get(), &size_, sizeof size_);
  }

  template <class Handler>
  void Set(uint32_t offset, Handler handler) {
    static_assert(sizeof(Handler) == 8);
    std::memcpy(reinterpret_cast<char*>(slots_.get()) + offset, &handler, sizeof handler);
  }

  const void* data() const { return slots_.get(); }
  uint32_t size() const { return size_; }

 private:
  uint32_t size_;
  std::unique_ptr<uint64_t[]> slots_;
};
