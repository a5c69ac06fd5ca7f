#include "host/service_registry.h"

namespace nf::host {

HostProc ServiceRegistry::Find(int32_t category, int32_t selector) {
  lookups_.emplace_back(category, selector);
  auto it = services_.find({category, selector});
  if (it == services_.end()) {
    unknown_.emplace_back(category, selector);
    return nullptr;
  }
  return it->second.function;
}

const char* ServiceRegistry::NameOf(int32_t category, int32_t selector) const {
  auto it = services_.find({category, selector});
  return it == services_.end() ? nullptr : it->second.name;
}

}  // namespace nf::host
