// Family 20, the recent-file list and its providers.
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/recent_files.h"

namespace nf::host {
namespace {
ReferenceHost& Host() { return ReferenceHost::Current(); }
RecentList& List() { return Host().recentFiles(); }
// A null pointer becomes an empty string, because building a std::basic_string from null is
// undefined.
template <class Char>
std::basic_string<Char> Text(const Char* text) {
  return text ? std::basic_string<Char>(text) : std::basic_string<Char>();
}

// The returned handle is what UnregisterProvider needs later, so the caller has to keep it; the
// table pointer alone will not do.
HostRegistration RegisterProvider(const void* table) { return Host().registrations().RegisterTableWithHandle("recent-provider", table); }
void UnregisterProvider(HostRegistration handle) { Host().registrations().UnregisterTable(handle); }

// Category and data are required, and without them the list is not touched. The display text and
// the second text may be null and are then stored empty. The result 1 means that the item was
// handed to the list, and any nonzero pinned value counts as true.
int32_t AddItem(const char* category, const char16_t* data, const char16_t* display, const char16_t* second,
                HostRecentItemClickHandler onClick, int32_t sixth, int32_t pinned, int32_t eighth) {
  if (!category || !data) return 0;
  List().AddItem({Text(category), Text(data), Text(display), Text(second), onClick, sixth, pinned != 0, eighth});
  return 1;
}
void ClearCategory(const char* category) { List().ClearCategory(Text(category)); }
int32_t GetDisplayCount() { return List().displayCount; }
void Refresh() { List().Refresh(); }
// The record takes the title ahead of the two integers, so its order differs from the parameters'.
// Both integers have the same type, so swapping them would still compile.
int32_t RegisterCategory(const char* category, const char* extension, int32_t reserved, const char16_t* title,
                         int32_t order) {
  return List().RegisterCategory({Text(category), Text(extension), Text(title), reserved, order});
}
// Unlike AddItem, this does not turn null away: a null category or data is looked up as an empty
// text.
int32_t RemoveItem(const char* category, const char16_t* data) { return List().RemoveItem(Text(category), Text(data)); }
}  // namespace

void ProvideRecentFileServices(ServiceRegistry& registry) {
  registry.Provide<HostRecentFileRegisterProvider>(&RegisterProvider);
  registry.Provide<HostRecentFileUnregisterProvider>(&UnregisterProvider);
  registry.Provide<HostRecentFileAddItem>(&AddItem);
  registry.Provide<HostRecentFileClearCategory>(&ClearCategory);
  registry.Provide<HostRecentFileGetDisplayCount>(&GetDisplayCount);
  registry.Provide<HostRecentFileRefresh>(&Refresh);
  registry.Provide<HostRecentFileRegisterCategory>(&RegisterCategory);
  registry.Provide<HostRecentFileRemoveItem>(&RemoveItem);
}

}  // namespace nf::host
