/*
 * Hands out string handles as numbers that pack a kind, a generation and a slot index, and checks
 * all three whenever one comes back. StringHandles keeps one slot table for each kind of string
 * and counts every failed lookup or destroy.
 */
#include "host/string_handles.h"

#include <stdexcept>
#include <type_traits>
#include <utility>

namespace nf::host {

namespace {
// The kind sits above 28 slot bits and 32 generation bits, so the three fields never overlap. Kind
// 1, generation 1, slot 0 gives 0x1000000010000000.
constexpr int kKindShift = 60;

template <class Handle>
uint64_t ValueOf(Handle handle) {
  return reinterpret_cast<uint64_t>(handle);
}

template <class Text>
size_t StorageOf(const Text& text) {
  return text.capacity() * sizeof(typename Text::value_type);
}
std::string& TextOf(HostByteStringRec& rec) { return rec.bytes; }
std::u16string& TextOf(HostWideStringRec& rec) { return rec.text; }
}  // namespace

// Takes the most recently freed slot, or appends a new one. The table is full at 2^28 slots, as a
// larger index would spill into the generation bits.
template <class Rec>
uint64_t HandleSlots<Rec>::Add() {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (slots_.size() > kSlotMask) throw std::length_error("the host has no room for another string handle");
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.live = true;
  ++live_;
  return (kind_ << kKindShift) | (slot.generation << kSlotBits) | index;
}

// A null handle has kind 0 and so fails at once. The live test is needed besides the generation: a
// freed slot already holds its next generation, and a retired one still holds its last.
template <class Rec>
typename HandleSlots<Rec>::Slot* HandleSlots<Rec>::SlotOf(uint64_t value) {
  if ((value >> kKindShift) != kind_) return nullptr;
  const uint64_t index = value & kSlotMask;
  if (index >= slots_.size()) return nullptr;
  Slot& slot = slots_[index];
  const uint64_t generation = (value >> kSlotBits) & kLastGeneration;
  return slot.live && slot.generation == generation ? &slot : nullptr;
}

template <class Rec>
Rec* HandleSlots<Rec>::Find(uint64_t value) {
  Slot* slot = SlotOf(value);
  return slot ? &slot->rec : nullptr;
}

template <class Rec>
bool HandleSlots<Rec>::Remove(uint64_t value) {
  Slot* slot = SlotOf(value);
  if (!slot) return false;
  slot->live = false;
  --live_;
  auto& text = TextOf(slot->rec);
  using Text = std::remove_reference_t<decltype(text)>;
  if (slot->generation == kLastGeneration) {
    // Retired: its values must not come back, and it keeps nothing.
    Text().swap(text);
    return true;
  }
  // Capacity is counted in bytes, so up to 2048 char16_t units are kept. Clearing keeps the
  // storage, while swapping with an empty string gives it back.
  if (StorageOf(text) <= kKeptStorage) {
    text.clear();
  } else {
    Text().swap(text);
  }
  // Raised before the slot can be handed out again, so the old value no longer matches.
  ++slot->generation;
  free_.push_back(static_cast<uint32_t>(value & kSlotMask));
  return true;
}

// The member templates are defined in this source file, so both versions must be instantiated here
// for other files to link.
template class HandleSlots<HostByteStringRec>;
template class HandleSlots<HostWideStringRec>;

HostByteString StringHandles::NewByte(std::string bytes) {
  uint64_t value = bytes_.Add();
  ++created_;
  // A slot from Add is already empty, so an empty string needs no assignment and the kept storage
  // stays untouched.
  if (!bytes.empty()) bytes_.Find(value)->bytes = std::move(bytes);
  return reinterpret_cast<HostByteString>(value);
}

HostWideString StringHandles::NewWide(std::u16string text) {
  uint64_t value = wide_.Add();
  ++created_;
  if (!text.empty()) wide_.Find(value)->text = std::move(text);
  return reinterpret_cast<HostWideString>(value);
}

HostByteStringRec* StringHandles::Byte(HostByteString handle) {
  HostByteStringRec* rec = bytes_.Find(ValueOf(handle));
  if (!rec) ++misuses_;
  return rec;
}

HostWideStringRec* StringHandles::Wide(HostWideString handle) {
  HostWideStringRec* rec = wide_.Find(ValueOf(handle));
  if (!rec) ++misuses_;
  return rec;
}

void StringHandles::DestroyByte(HostByteString handle) {
  if (!bytes_.Remove(ValueOf(handle))) ++misuses_;
}

void StringHandles::DestroyWide(HostWideString handle) {
  if (!wide_.Remove(ValueOf(handle))) ++misuses_;
}

}  // namespace nf::host
