/*
 * Answers lookups of host functions from a hash map with a small cache in front, counting them as
 * it goes. Looking up a pair that is not offered makes an entry without a name, so it is counted
 * too, and a later Provide fills that same entry.
 */
#include "host/service_registry.h"

namespace nf::host {

ServiceRegistry::Entry& ServiceRegistry::EntryFor(uint64_t key) {
  // The multiplication spreads the key into the high bits; shifting by 64 - 6 = 58 leaves an index
  // from 0 to 63.
  CachedEntry& cached = cache_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kCacheBits)];
  // An unused slot holds key 0, which is also the key of the pair (0, 0), so the pointer must be
  // tested as well.
  if (cached.entry && cached.key == key) return *cached.entry;
  Entry& entry = services_[key];
  cached = {key, &entry};
  return entry;
}

HostProc ServiceRegistry::Find(int32_t category, int32_t selector) {
  const Pair pair{category, selector};
  ++lookupTotal_;
  recent_.push_back(pair);
  Entry& entry = EntryFor(KeyOf(category, selector));
  ++entry.lookups;
  if (!entry.name) {
    ++unknownTotal_;
    unknown_.push_back(pair);
    return nullptr;
  }
  return entry.function;
}

const char* ServiceRegistry::NameOf(int32_t category, int32_t selector) const {
  auto it = services_.find(KeyOf(category, selector));
  return it == services_.end() ? nullptr : it->second.name;
}

uint64_t ServiceRegistry::LookupCount(int32_t category, int32_t selector) const {
  auto it = services_.find(KeyOf(category, selector));
  return it == services_.end() ? 0 : it->second.lookups;
}

// Entries are zeroed, not erased, because the cache points to them and they hold the offered
// functions. The unknown requests and their total are kept.
void ServiceRegistry::ClearLookups() {
  for (auto& [key, entry] : services_) entry.lookups = 0;
  recent_.clear();
  lookupTotal_ = 0;
}

}  // namespace nf::host
