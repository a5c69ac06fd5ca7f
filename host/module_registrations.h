// What the module registered with the host: its event tables (the File page's place table and the
// recent-file provider among them), the function tables published to the host, its localisation
// registrations, and the dialogs it handed to the host's localisation and preparation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/host_types.h"

// The records behind the module's handles of function tables and localisation registrations.
struct HostHftRec {
  std::string name;
  int32_t version = 0;
  std::vector<HostProc> entries;
  bool published = false;
};
struct HostLangRec {
  HINSTANCE module = nullptr;
  int32_t language = 0;
};

namespace nf::host {

// A table the module registered, as the host received it.
struct RegisteredTable {
  std::string kind;  // "handshake", "app", "filter", "doc", "recent-provider", "place"
  const void* table = nullptr;
  uint32_t size = 0;
  std::vector<uint64_t> slots;  // snapshot at registration
  HostRegistration handle = nullptr;
  bool registered = true;  // false once unregistered
  uint32_t sizeAtUnregistration = 0;
};

// A dialog the module handed to the host's localisation or preparation.
struct DialogLocalisation {
  HostLang lang = nullptr;
  HWND dialog = nullptr;
  int32_t templateId = 0;
};

class ModuleRegistrations {
 public:
  // Event tables, in order of registration; the latest of a kind is the one found.
  const std::vector<RegisteredTable>& tables() const { return tables_; }
  const RegisteredTable* FindTable(const std::string& kind) const;
  RegisteredTable& AddTable(const std::string& kind, const void* table, HostRegistration handle = nullptr);
  // Registers a table that is unregistered by handle, and gives the new handle (null for no table).
  HostRegistration RegisterTableWithHandle(const std::string& kind, const void* table);
  // Unregisters by handle; the host reads the table's size word at that moment.
  bool UnregisterTable(HostRegistration handle);
  // The tables without an unregistration service end with the unload callback.
  void EndTablesWithoutUnregistration();
  // Once the module is unloaded none of its tables is registered.
  void EndAllTables();

  // Function tables: published by the module, or by the host's own test plug-ins.
  HostHft NewHft(int32_t entryCount);
  HostHftRec* Hft(HostHft table);
  const HostHftRec* Hft(HostHft table) const;
  HostHft FindPublishedHft(const std::string& name, int32_t version) const;
  const std::vector<std::unique_ptr<HostHftRec>>& hfts() const { return hfts_; }

  // Localisation registrations (handle values are never reused); an unknown handle is a misuse.
  HostLang NewLang(HINSTANCE module);
  HostLangRec* Lang(HostLang handle);
  bool DestroyLang(HostLang handle);
  size_t LiveLangCount() const { return langs_.size(); }
  int LangMisuses() const { return langMisuses_; }

  // Dialogs translated (HostLangTranslateDialog) and prepared (HostUiPrepareDialog), in order.
  void RecordTranslatedDialog(const DialogLocalisation& dialog) { translatedDialogs_.push_back(dialog); }
  void RecordPreparedDialog(HWND dialog) { preparedDialogs_.push_back(dialog); }
  const std::vector<DialogLocalisation>& translatedDialogs() const { return translatedDialogs_; }
  // Menus handed to the host's localisation.
  int menuTranslations = 0;
  const std::vector<HWND>& preparedDialogs() const { return preparedDialogs_; }

 private:
  std::vector<RegisteredTable> tables_;
  uint64_t nextRegistration_ = 0x7000;
  std::vector<std::unique_ptr<HostHftRec>> hfts_;
  std::map<uint64_t, HostLangRec> langs_;
  uint64_t nextLang_ = 0x5000;
  int langMisuses_ = 0;
  std::vector<DialogLocalisation> translatedDialogs_;
  std::vector<HWND> preparedDialogs_;
};

}  // namespace nf::host
