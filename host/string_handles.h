// The host's string handles: real objects with leak and misuse accounting. Handle values are never
// reused, so a destroyed handle that comes back is always recognised; the module makes and reads them
// tens of thousands of times a listing page, so every step is constant time and a record's small
// storage is kept for the next handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sdk/host_types.h"

struct HostByteStringRec {
  std::string bytes;
};
struct HostWideStringRec {
  std::u16string text;
};

namespace nf::host {

// A handle value holds its kind, its slot and the slot's generation, which grows at every destroy: a
// value stays valid only while its slot holds that generation. A slot whose generation would run out
// is retired.
template <class Rec>
class HandleSlots {
 public:
  explicit HandleSlots(uint64_t kind) : kind_(kind) {}

  uint64_t Add();
  Rec* Find(uint64_t value);
  bool Remove(uint64_t value);
  size_t Live() const { return live_; }

 private:
  static constexpr int kSlotBits = 28;
  static constexpr int kGenerationBits = 32;
  static constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
  static constexpr uint64_t kLastGeneration = (uint64_t{1} << kGenerationBits) - 1;
  // Freed slots keep small storage for the next handle; larger storage goes back to the allocator,
  // whose own reuse of it is as cheap and leaves its heap in better order.
  static constexpr size_t kKeptStorage = 4096;

  struct Slot {
    Rec rec;
    uint64_t generation = 1;
    bool live = false;
  };
  Slot* SlotOf(uint64_t value);

  uint64_t kind_;
  std::deque<Slot> slots_;  // a deque, so that records never move while their handles live
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

class StringHandles {
 public:
  HostByteString NewByte(std::string bytes = {});
  HostWideString NewWide(std::u16string text = {});
  // The record behind a live handle, or null (counted as misuse).
  HostByteStringRec* Byte(HostByteString handle);
  HostWideStringRec* Wide(HostWideString handle);
  void DestroyByte(HostByteString handle);
  void DestroyWide(HostWideString handle);

  size_t LiveByteCount() const { return bytes_.Live(); }
  size_t LiveWideCount() const { return wide_.Live(); }
  // Uses or destroys of handles that are not live (double destroy, use after destroy, null, the other kind).
  int Misuses() const { return misuses_; }
  uint64_t Created() const { return created_; }

 private:
  HandleSlots<HostByteStringRec> bytes_{1};
  HandleSlots<HostWideStringRec> wide_{2};
  uint64_t created_ = 0;
  int misuses_ = 0;
};

}  // namespace nf::host
