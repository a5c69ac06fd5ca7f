/*
 * Turns the host's pin and remove events into changes of the recent-file store. Both handlers
 * first select the service named by the category, because the store picks its keys and entries by
 * it. Another category leaves the store untouched and returns 1.
 */
#include "core/stores/recent_provider.h"

#include <string>

#include "core/host/host_strings.h"
#include "core/stores/recent_file_store.h"
#include "core/stores/settings_key_layout.h"
#include "platform/base/utf.h"

namespace {
// Makes the event's service current; false for a category that is not this plug-in's.
bool SelectService(const char* category) {
  std::u16string name = FromHostByteForm(category);
  for (const std::u16string& service : {SettingsKeyLayout::kPersonalService, SettingsKeyLayout::kGoogleService}) {
    if (nf::EqualsIgnoreCase(name, service)) {
      // Stores the listed spelling, and the choice outlasts the event.
      GetRecentFileStore().m_serviceName = service;
      return true;
    }
  }
  return false;
}

std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }
}  // namespace

int32_t OnRecentItemPinChanged(void*, const char* category, void*, const char16_t* itemData, int32_t pinned) {
  if (SelectService(category)) GetRecentFileStore().SetPinned(Text(itemData), pinned);
  return 1;
}

int32_t OnRecentItemRemoved(void*, const char* category, void*, const char16_t* itemData) {
  if (!SelectService(category)) return 1;
  // Unlike a pin change, this passes on the host's own result.
  return GetRecentFileStore().RemoveEntry(Text(itemData));
}
