#include "host/service_registry.h"

namespace nf::host {

namespace {
void KeepRecent(std::deque<ServiceRegistry::Pair>& log, ServiceRegistry::Pair pair) {
  if (log.size() == ServiceRegistry::kRecentLimit) log.pop_front();
  log.push_back(pair);
}
}  // namespace

HostProc ServiceRegistry::Find(int32_t category, int32_t selector) {
  const Pair pair{category, selector};
  ++lookupTotal_;
  ++counts_[pair];
  KeepRecent(recent_, pair);
  auto it = services_.find(pair);
  if (it == services_.end()) {
    ++unknownTotal_;
    KeepRecent(unknown_, pair);
    return nullptr;
  }
  return it->second.function;
}

const char* ServiceRegistry::NameOf(int32_t category, int32_t selector) const {
  auto it = services_.find({category, selector});
  return it == services_.end() ? nullptr : it->second.name;
}

uint64_t ServiceRegistry::LookupCount(int32_t category, int32_t selector) const {
  auto it = counts_.find({category, selector});
  return it == counts_.end() ? 0 : it->second;
}

void ServiceRegistry::ClearLookups() {
  counts_.clear();
  recent_.clear();
  lookupTotal_ = 0;
}

}  // namespace nf::host
