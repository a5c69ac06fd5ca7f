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
void ProvidePlaceServices(ServiceRegistry& registry);
void ProvideButtonServices(ServiceRegistry& registry);
void ProvideListBoxServices(ServiceRegistry& registry);
void ProvideProgressServices(ServiceRegistry& registry);
void ProvideUiServices(ServiceRegistry& registry);
void ProvideXmlServices(ServiceRegistry& registry);
void ProvideFormatServices(ServiceRegistry& registry);
void ProvideUiFontServices(ServiceRegistry& registry);
// The host's file-type code for a name (by its last extension), 0 when it cannot open it.
int32_t HostFileTypeOf(const std::u16string& fileName);
void ProvideSettingsServices(ServiceRegistry& registry);
void ProvideRecentFileServices(ServiceRegistry& registry);
void ProvideDocumentServices(ServiceRegistry& registry);
// Saving, copying and converting documents, and the formats' filters.
void ProvideDocumentSaveServices(ServiceRegistry& registry);
void ProvideFormatFilterServices(ServiceRegistry& registry);
// The first line of a file HostDocConvertActive wrote; the filter and the source path follow.
inline constexpr const char* kConvertedFileMark = "NFHOST CONVERTED";
// The drop-down width HostFormatPrepareTypeCombo gives a combo box.
inline constexpr int kPreparedComboDropWidth = 320;
void ProvidePdfDocumentServices(ServiceRegistry& registry);
void ProvideCommandLineServices(ServiceRegistry& registry);
void ProvideControlWrapServices(ServiceRegistry& registry);
void ProvideLabelServices(ServiceRegistry& registry);
void ProvideImageServices(ServiceRegistry& registry);
void ProvideBitmapServices(ServiceRegistry& registry);
void ProvideSaveTrackingServices(ServiceRegistry& registry);

}  // namespace nf::host
