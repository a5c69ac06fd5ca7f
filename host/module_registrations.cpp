/*
 * Keeps the records behind the handles given to a module. Handles of event tables and localisation
 * registrations are counter values cast to pointers and must not be dereferenced, while a function
 * table's handle is its record's address, compared with the known records before use. An
 * unregistered event table stays in the list with its flag cleared; a destroyed localisation
 * record is erased.
 */
#include "host/module_registrations.h"

#include <cstring>

#include "sdk/event_tables.h"

namespace nf::host {

const RegisteredTable* ModuleRegistrations::FindTable(const std::string& kind) const {
  // A table that is no longer registered is found too, so callers that care must look at its
  // registered flag.
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
    if (it->kind == kind) return &*it;
  }
  return nullptr;
}

// The returned reference lasts only until the next table is added, which may move the vector's
// elements.
RegisteredTable& ModuleRegistrations::AddTable(const std::string& kind, const void* table, HostRegistration handle) {
  RegisteredTable t;
  t.kind = kind;
  t.table = table;
  t.size = HostEventTableSize(table);
  // Only whole 8-byte slots are kept: a size of 44 gives 5 slots, and the last 4 bytes are left
  // out.
  t.slots.resize(t.size / 8);
  std::memcpy(t.slots.data(), table, t.slots.size() * 8);
  t.handle = handle;
  tables_.push_back(std::move(t));
  return tables_.back();
}

HostRegistration ModuleRegistrations::RegisterTableWithHandle(const std::string& kind, const void* table) {
  if (!table) return nullptr;
  HostRegistration handle = reinterpret_cast<HostRegistration>(nextRegistration_++);
  AddTable(kind, table, handle);
  return handle;
}

bool ModuleRegistrations::UnregisterTable(HostRegistration handle) {
  for (RegisteredTable& t : tables_) {
    if (t.handle == handle && t.registered) {
      // Read from the module's own memory, not the snapshot, so the table must still exist here.
      t.sizeAtUnregistration = HostEventTableSize(t.table);
      t.registered = false;
      return true;
    }
  }
  return false;
}

void ModuleRegistrations::EndTablesWithoutUnregistration() {
  for (RegisteredTable& t : tables_) {
    if (t.kind == "app" || t.kind == "filter" || t.kind == "doc") t.registered = false;
  }
}

void ModuleRegistrations::EndAllTables() {
  for (RegisteredTable& t : tables_) t.registered = false;
}

HostHft ModuleRegistrations::NewHft(int32_t entryCount) {
  auto rec = std::make_unique<HostHftRec>();
  // A count below zero gives an empty table; converted to an unsigned size it would be enormous.
  // The record sits behind a unique_ptr, so its address, which is the handle, survives growth of
  // hfts_.
  rec->entries.assign(entryCount > 0 ? entryCount : 0, nullptr);
  hfts_.push_back(std::move(rec));
  return reinterpret_cast<HostHft>(hfts_.back().get());
}

HostHftRec* ModuleRegistrations::Hft(HostHft table) {
  return const_cast<HostHftRec*>(static_cast<const ModuleRegistrations&>(*this).Hft(table));
}

const HostHftRec* ModuleRegistrations::Hft(HostHft table) const {
  for (const auto& rec : hfts_) {
    if (reinterpret_cast<HostHft>(rec.get()) == table) return rec.get();
  }
  return nullptr;
}

HostHft ModuleRegistrations::FindPublishedHft(const std::string& name, int32_t version) const {
  for (const auto& rec : hfts_) {
    if (rec->published && rec->name == name && rec->version == version) {
      return reinterpret_cast<HostHft>(rec.get());
    }
  }
  return nullptr;
}

HostLang ModuleRegistrations::NewLang(HINSTANCE module) {
  uint64_t id = nextLang_++;
  langs_[id].module = module;
  return reinterpret_cast<HostLang>(id);
}

HostLangRec* ModuleRegistrations::Lang(HostLang handle) {
  auto it = langs_.find(reinterpret_cast<uint64_t>(handle));
  if (it == langs_.end()) {
    ++langMisuses_;
    return nullptr;
  }
  return &it->second;
}

bool ModuleRegistrations::DestroyLang(HostLang handle) {
  if (langs_.erase(reinterpret_cast<uint64_t>(handle)) == 0) {
    ++langMisuses_;
    return false;
  }
  return true;
}

}  // namespace nf::host
