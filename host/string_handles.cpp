#include "host/string_handles.h"

namespace nf::host {

namespace {
template <class Handle>
uint64_t IdOf(Handle handle) {
  return reinterpret_cast<uint64_t>(handle);
}
}  // namespace

HostByteString StringHandles::NewByte(std::string bytes) {
  uint64_t id = next_++;
  bytes_[id].bytes = std::move(bytes);
  return reinterpret_cast<HostByteString>(id);
}

HostWideString StringHandles::NewWide(std::u16string text) {
  uint64_t id = next_++;
  wide_[id].text = std::move(text);
  return reinterpret_cast<HostWideString>(id);
}

HostByteStringRec* StringHandles::Byte(HostByteString handle) {
  auto it = bytes_.find(IdOf(handle));
  if (it == bytes_.end()) {
    ++misuses_;
    return nullptr;
  }
  return &it->second;
}

HostWideStringRec* StringHandles::Wide(HostWideString handle) {
  auto it = wide_.find(IdOf(handle));
  if (it == wide_.end()) {
    ++misuses_;
    return nullptr;
  }
  return &it->second;
}

void StringHandles::DestroyByte(HostByteString handle) {
  if (bytes_.erase(IdOf(handle)) == 0) ++misuses_;
}

void StringHandles::DestroyWide(HostWideString handle) {
  if (wide_.erase(IdOf(handle)) == 0) ++misuses_;
}

}  // namespace nf::host
