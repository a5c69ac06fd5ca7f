// The host's function-table manager: every service it offers, by (category, selector). Services are
// provided under their sdk declaration, so the host's function has the signature the module calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "sdk/host_interfaces.h"
#include "sdk/host_service.h"

namespace nf::host {

class ServiceRegistry {
 public:
  // Two services declared with one (category, selector) are a mistake in the declarations.
  template <class Service>
  void Provide(typename Service::Function function) {
    bool added = services_.emplace(std::make_pair(Service::category, Service::selector),
                                   Entry{reinterpret_cast<HostProc>(function), Service::name})
                     .second;
    if (!added) throw std::logic_error(std::string("two host services share the pair of ") + Service::name);
  }

  using Pair = std::pair<int32_t, int32_t>;
  // The module fetches a service before every call, thousands per Drive operation: what is kept of the
  // lookups is counted, and only the latest are kept in order.
  static constexpr size_t kRecentLimit = 4096;

  // The function, or null (recorded) when the host has no such service.
  HostProc Find(int32_t category, int32_t selector);

  const char* NameOf(int32_t category, int32_t selector) const;
  // How often a pair was looked up, offered or not.
  uint64_t LookupCount(int32_t category, int32_t selector) const;
  uint64_t LookupTotal() const { return lookupTotal_; }
  // The latest lookups, oldest first (at most kRecentLimit).
  const std::deque<Pair>& RecentLookups() const { return recent_; }
  // Lookups of services the host does not offer, in order (the latest kRecentLimit), and their number.
  const std::deque<Pair>& UnknownRequests() const { return unknown_; }
  uint64_t UnknownTotal() const { return unknownTotal_; }
  void ClearLookups();

 private:
  struct Entry {
    HostProc function;
    const char* name;
  };
  std::map<Pair, Entry> services_;
  std::map<Pair, uint64_t> counts_;
  std::deque<Pair> recent_;
  std::deque<Pair> unknown_;
  uint64_t lookupTotal_ = 0;
  uint64_t unknownTotal_ = 0;
};

}  // namespace nf::host
