// A host service as the module reaches it: the function the reference host hands out for its pair.
#pragma once

#include "host/reference_host.h"

template <class Service>
typename Service::Function HostServiceOf(nf::host::ReferenceHost& host) {
  return reinterpret_cast<typename Service::Function>(host.services().Find(Service::category, Service::selector));
}
