// Calling host services: the function is fetched from the host's manager anew before every call.
#pragma once

#include <type_traits>
#include <utility>

#include "sdk/host_interfaces.h"
#include "sdk/host_services.h"

// Stored by the setup callback.
extern HostHftManager* g_hftManager;
extern HostPluginId g_pluginId;

// The host's function for (category, selector), or null when there is no manager or no such service.
HostProc FetchHostService(int32_t category, int32_t selector);

// Calls the declared service; a service the host does not offer gives the result type's empty value.
template <class Service, class... Args>
typename Service::Result CallHost(Args&&... args) {
  using Result = typename Service::Result;
  auto function = reinterpret_cast<typename Service::Function>(FetchHostService(Service::category, Service::selector));
  if (!function) {
    if constexpr (std::is_void_v<Result>) {
      return;
    } else {
      return Result{};
    }
  }
  return function(std::forward<Args>(args)...);
}
