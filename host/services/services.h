// Each service family of the host provides its functions to the registry.
#pragma once

#include "host/service_registry.h"

namespace nf::host {

void ProvideHftServices(ServiceRegistry& registry);
void ProvideStringServices(ServiceRegistry& registry);
void ProvideAppServices(ServiceRegistry& registry);
void ProvideLangServices(ServiceRegistry& registry);
void ProvidePluginServices(ServiceRegistry& registry);
void ProvideFilePageServices(ServiceRegistry& registry);
void ProvideProgressServices(ServiceRegistry& registry);
void ProvideUiServices(ServiceRegistry& registry);
void ProvideXmlServices(ServiceRegistry& registry);
void ProvideSettingsServices(ServiceRegistry& registry);
void ProvideRecentFileServices(ServiceRegistry& registry);

}  // namespace nf::host
