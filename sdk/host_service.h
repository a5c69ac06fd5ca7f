// One declaration per host service: its name, category, selector and signature. The module calls a
// service through its declaration (core/host_call.h); the reference host provides it under the same
// declaration (host/service_registry.h), so both sides agree on the pair and the signature by construction.
#pragma once

#include <cstdint>

#include "sdk/host_types.h"

template <int32_t Category, int32_t Selector, class Signature>
struct HostService;

template <int32_t Category, int32_t Selector, class R, class... Args>
struct HostService<Category, Selector, R(Args...)> {
  static constexpr int32_t category = Category;
  static constexpr int32_t selector = Selector;
  using Result = R;
  using Function = R (*)(Args...);
};

// Services that take one further argument of a type the format chooses.
template <int32_t Category, int32_t Selector, class R, class... Args>
struct HostService<Category, Selector, R(Args..., ...)> {
  static constexpr int32_t category = Category;
  static constexpr int32_t selector = Selector;
  using Result = R;
  using Function = R (*)(Args..., ...);
};

#define NF_HOST_SERVICE(Name, Category, Selector, ...)          \
  struct Name : HostService<Category, Selector, __VA_ARGS__> { \
    static constexpr const char* name = #Name;                 \
  }
