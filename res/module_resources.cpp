// Registers the module's compiled-in resources under its instance handle while the module is loaded.
#include "core/lifecycle/resource_module.h"
#include "platform/kernel/resources.h"
#include "res/resource_tables.h"

HINSTANCE ModuleInstanceHandle() {
  static const HINSTANCE instance = nf::ModuleFromAddress(reinterpret_cast<const void*>(&ModuleInstanceHandle));
  return instance;
}

namespace {
struct ResourceRegistration {
  ResourceRegistration() {
    nf::RegisterModuleResources(ModuleInstanceHandle(), &ModuleResourceTable());
  }
  ~ResourceRegistration() { nf::UnregisterModuleResources(ModuleInstanceHandle()); }
} g_resourceRegistration;
}  // namespace
