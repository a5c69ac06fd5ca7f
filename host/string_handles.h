// The host's string handles: real objects with leak and misuse accounting. Handle values are never
// reused, so a destroyed handle that comes back is always recognised.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sdk/host_types.h"

struct HostByteStringRec {
  std::string bytes;
};
struct HostWideStringRec {
  std::u16string text;
};

namespace nf::host {

class StringHandles {
 public:
  HostByteString NewByte(std::string bytes = {});
  HostWideString NewWide(std::u16string text = {});
  // The record behind a live handle, or null (counted as misuse).
  HostByteStringRec* Byte(HostByteString handle);
  HostWideStringRec* Wide(HostWideString handle);
  void DestroyByte(HostByteString handle);
  void DestroyWide(HostWideString handle);

  size_t LiveByteCount() const { return bytes_.size(); }
  size_t LiveWideCount() const { return wide_.size(); }
  // Uses or destroys of handles that are not live (double destroy, use after destroy, null).
  int Misuses() const { return misuses_; }
  uint64_t Created() const { return next_ - kFirst; }

 private:
  static constexpr uint64_t kFirst = 0x10000;
  uint64_t next_ = kFirst;
  std::map<uint64_t, HostByteStringRec> bytes_;
  std::map<uint64_t, HostWideStringRec> wide_;
  int misuses_ = 0;
};

}  // namespace nf::host
