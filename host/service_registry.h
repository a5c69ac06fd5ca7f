// The host's function-table manager: every service it offers, by (category, selector). Services are
// provided under their sdk declaration, so the host's function has the signature the module calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sdk/host_interfaces.h"
#include "sdk/host_service.h"

namespace nf::host {

class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  // The lookup cache points into the registry's own map.
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;

  // Two services declared with one (category, selector) are a mistake in the declarations.
  template <class Service>
  void Provide(typename Service::Function function) {
    Entry& entry = EntryFor(KeyOf(Service::category, Service::selector));
    if (entry.name) throw std::logic_error(std::string("two host services share the pair of ") + Service::name);
    entry.function = reinterpret_cast<HostProc>(function);
    entry.name = Service::name;
  }

  // A test's own function in place of an offered service; the host's function is given back.
  template <class Service>
  typename Service::Function Replace(typename Service::Function function) {
    Entry& entry = EntryFor(KeyOf(Service::category, Service::selector));
    if (!entry.name) throw std::logic_error(std::string("no host service to replace: ") + Service::name);
    auto previous = reinterpret_cast<typename Service::Function>(entry.function);
    entry.function = reinterpret_cast<HostProc>(function);
    return previous;
  }

  using Pair = std::pair<int32_t, int32_t>;
  // The module fetches a service before every call, thousands per Drive operation: what is kept of the
  // lookups is counted, and only the latest are kept in order.
  static constexpr size_t kRecentLimit = 4096;  // a power of two

  // The latest pairs, oldest first: a ring, so keeping one is a store.
  class RecentPairs {
   public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Pair& operator[](size_t i) const { return ring_[(start_ + i) & (kRecentLimit - 1)]; }
    const Pair& front() const { return (*this)[0]; }
    const Pair& back() const { return (*this)[size_ - 1]; }
    void push_back(Pair pair) {
      if (size_ < kRecentLimit) {
        ring_[(start_ + size_++) & (kRecentLimit - 1)] = pair;
      } else {
        ring_[start_] = pair;
        start_ = (start_ + 1) & (kRecentLimit - 1);
      }
    }
    void clear() { start_ = size_ = 0; }

   private:
    std::vector<Pair> ring_ = std::vector<Pair>(kRecentLimit);
    size_t start_ = 0;
    size_t size_ = 0;
  };

  // The function, or null (recorded) when the host has no such service.
  HostProc Find(int32_t category, int32_t selector);

  const char* NameOf(int32_t category, int32_t selector) const;
  // How often a pair was looked up, offered or not.
  uint64_t LookupCount(int32_t category, int32_t selector) const;
  uint64_t LookupTotal() const { return lookupTotal_; }
  // The latest lookups, oldest first (at most kRecentLimit).
  const RecentPairs& RecentLookups() const { return recent_; }
  // Lookups of services the host does not offer, in order (the latest kRecentLimit), and their number.
  const RecentPairs& UnknownRequests() const { return unknown_; }
  uint64_t UnknownTotal() const { return unknownTotal_; }
  void ClearLookups();

 private:
  // One entry per pair offered or looked up: a lookup is one hash probe, and its count lives beside it.
  struct Entry {
    HostProc function = nullptr;
    const char* name = nullptr;  // null while the host does not offer the pair
    uint64_t lookups = 0;
  };
  static uint64_t KeyOf(int32_t category, int32_t selector) {
    return (uint64_t{static_cast<uint32_t>(category)} << 32) | static_cast<uint32_t>(selector);
  }
  // The entry of a pair, made when new. A small cache by a hash of the pair answers most lookups
  // without the map; the map's entries never move, so the cache stays valid.
  Entry& EntryFor(uint64_t key);
  struct CachedEntry {
    uint64_t key = 0;
    Entry* entry = nullptr;
  };
  static constexpr int kCacheBits = 6;
  std::unordered_map<uint64_t, Entry> services_;
  std::array<CachedEntry, size_t{1} << kCacheBits> cache_{};
  RecentPairs recent_;
  RecentPairs unknown_;
  uint64_t lookupTotal_ = 0;
  uint64_t unknownTotal_ = 0;
};

}  // namespace nf::host
