// Each service family of the host provides its functions to the registry.
#pragma once

#include <string>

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
void ProvideFormatServices(ServiceRegistry& registry);
// The host's file-type code for a name (by its last extension), 0 when it cannot open it.
int32_t HostFileTypeOf(const std::u16string& fileName);
void ProvideSettingsServices(ServiceRegistry& registry);
void ProvideRecentFileServices(ServiceRegistry& registry);
void ProvideDocumentServices(ServiceRegistry& registry);
void ProvidePdfDocumentServices(ServiceRegistry& registry);
void ProvideCommandLineServices(ServiceRegistry& registry);

}  // namespace nf::host
