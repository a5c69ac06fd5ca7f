/*
 * Calls the module's published extension table the way another plug-in would. Each method fetches
 * its function through Entry, turns its arguments into the raw pointers the table takes, and
 * returns false or nullopt when there is no function to call. Strings passed in or out live in the
 * host's string store or in locals that outlast the call.
 */
#include "host/extension_table_caller.h"

#include "host/caller_filter_list.h"
#include "host/reference_host.h"

namespace nf::host {

// The table is looked up again on every call and no pointer is kept, so an entry is not used after
// the unload callback. The cast checks nothing: Function must be the signature that belongs to the
// index.
template <class Function>
Function ExtensionTableCaller::Entry(int32_t index) const {
  if (!Available()) return nullptr;
  HostHftRec* table =
      host_.registrations().Hft(host_.registrations().FindPublishedHft(ExtensionTable::kName, ExtensionTable::kVersion));
  // A table shorter than expected gives null here, which callers treat like an unset entry.
  if (!table || index < 0 || static_cast<size_t>(index) >= table->entries.size()) return nullptr;
  return reinterpret_cast<Function>(table->entries[static_cast<size_t>(index)]);
}

bool ExtensionTableCaller::Available() const {
  return host_.Loaded() && !host_.UnloadCallbackDone() &&
         host_.registrations().FindPublishedHft(ExtensionTable::kName, ExtensionTable::kVersion) != nullptr;
}

bool ExtensionTableCaller::SignInAndOpen() {
  auto entry = Entry<ExtensionTable::SignInAndOpen>(ExtensionTable::SignInAndOpenEntry);
  if (!entry) return false;
  entry();
  return true;
}

bool ExtensionTableCaller::SignInAndSave() {
  auto entry = Entry<ExtensionTable::SignInAndSave>(ExtensionTable::SignInAndSaveEntry);
  if (!entry) return false;
  entry();
  return true;
}

std::optional<PickedFiles> ExtensionTableCaller::PickFiles(int32_t mode, int32_t multiSelect,
                                                           const CallerFilters& filters, int32_t filterIndex,
                                                           bool withOutput, const std::u16string& pathsBefore,
                                                           const std::u16string& accountBefore) {
  auto entry = Entry<ExtensionTable::PickFiles>(ExtensionTable::PickFilesEntry);
  if (!entry) return std::nullopt;
  const std::u16string list = MakeCallerFilterList(filters);
  // Both strings are made even without withOutput. The entry then gets a null pointer, and the
  // texts given beforehand are read back.
  ExtensionTable::PickerOutput output{host_.strings().NewWide(pathsBefore), host_.strings().NewWide(accountBefore)};
  PickedFiles picked;
  picked.result = entry(mode, multiSelect, list.c_str(), filterIndex, nullptr, withOutput ? &output : nullptr);
  // Read through output after the call, since the entry may have put other handles there. An
  // unknown handle leaves the field at its default.
  if (HostWideStringRec* paths = host_.strings().Wide(output.paths)) picked.paths = paths->text;
  if (HostWideStringRec* account = host_.strings().Wide(output.account)) picked.account = account->text;
  // Destroyed only after their texts have been taken.
  host_.strings().DestroyWide(output.paths);
  host_.strings().DestroyWide(output.account);
  return picked;
}

std::optional<int32_t> ExtensionTableCaller::SaveFile(const std::u16string& localPath, int32_t mode,
                                                      const CallerFilters& filters, int32_t filterIndex,
                                                      int32_t shellOpen) {
  auto entry = Entry<ExtensionTable::SaveFile>(ExtensionTable::SaveFileEntry);
  if (!entry) return std::nullopt;
  // Kept in a local so that the pointer from c_str stays valid during the call.
  const std::u16string list = MakeCallerFilterList(filters);
  return entry(localPath.c_str(), mode, list.c_str(), filterIndex, shellOpen);
}

std::optional<int32_t> ExtensionTableCaller::FinishHandedOutFile(const std::u16string& localPath,
                                                                 const std::optional<std::u16string>& sourcePath,
                                                                 int32_t saveBack) {
  auto entry = Entry<ExtensionTable::FinishHandedOutFile>(ExtensionTable::FinishHandedOutFileEntry);
  if (!entry) return std::nullopt;
  // No source path is passed as null, which the entry can tell from an empty path.
  return entry(localPath.c_str(), sourcePath ? sourcePath->c_str() : nullptr, nullptr, saveBack);
}

}  // namespace nf::host
