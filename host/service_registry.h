// The host's function-table manager: every service it offers, by (category, selector). Services are
// provided under their sdk declaration, so the host's function has the signature the module calls.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

  // The function, or null (recorded) when the host has no such service.
  HostProc Find(int32_t category, int32_t selector);

  const char* NameOf(int32_t category, int32_t selector) const;
  // Lookups of services the host does not offer, in order.
  const std::vector<std::pair<int32_t, int32_t>>& UnknownRequests() const { return unknown_; }
  // Every lookup, in order.
  const std::vector<std::pair<int32_t, int32_t>>& Lookups() const { return lookups_; }
  void ClearLookups() { lookups_.clear(); }

 private:
  struct Entry {
    HostProc function;
    const char* name;
  };
  std::map<std::pair<int32_t, int32_t>, Entry> services_;
  std::vector<std::pair<int32_t, int32_t>> unknown_;
  std::vector<std::pair<int32_t, int32_t>> lookups_;
};

}  // namespace nf::host
