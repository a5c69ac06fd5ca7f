/*
 * Resolves host functions through the stored manager, passing the plug-in's id with each request.
 */
#include "core/host/host_call.h"

HostHftManager* g_hftManager = nullptr;
HostPluginId g_pluginId = nullptr;

HostProc FetchHostService(int32_t category, int32_t selector) {
  if (!g_hftManager || !g_hftManager->GetEntry) return nullptr;
  return g_hftManager->GetEntry(category, selector, g_pluginId);
}
