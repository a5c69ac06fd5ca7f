// The reference host: loads the module, calls its entries in the host's order, offers every host service
// the module calls, keeps what the module registers, and plays the user through its switches. It is the
// facade over its parts: the module's life cycle, what the module registered, and the host's world.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "host/command_line_switches.h"
#include "host/control_wrappers.h"
#include "host/documents.h"
#include "host/file_pages.h"
#include "host/host_options.h"
#include "host/host_world.h"
#include "host/images.h"
#include "host/module_life_cycle.h"
#include "host/module_registrations.h"
#include "host/progress_bars.h"
#include "host/recent_list.h"
#include "host/service_registry.h"
#include "host/settings_store.h"
#include "host/shell_requests.h"
#include "host/string_handles.h"
#include "host/test_plugins.h"
#include "host/ui_driver.h"
#include "host/xml_documents.h"
#include "sdk/event_tables.h"
#include "sdk/host_interfaces.h"

namespace nf::host {

// What a handler gives back; std::monostate for handlers without a result.
template <class Handler, class... Args>
using HandlerResult = std::conditional_t<std::is_void_v<decltype(std::declval<Handler>()(std::declval<Args>()...))>,
                                         std::monostate,
                                         decltype(std::declval<Handler>()(std::declval<Args>()...))>;

class ReferenceHost {
 public:
  explicit ReferenceHost(HostOptions options = {});
  ~ReferenceHost();
  ReferenceHost(const ReferenceHost&) = delete;
  ReferenceHost& operator=(const ReferenceHost&) = delete;

  // The host of this process (one at a time).
  static ReferenceHost& Current();

  // The life cycle (module_life_cycle.h): load or attach, start, and stop.
  bool Load(const std::string& modulePath) { return life_.Load(modulePath); }
  void AttachInProcess(PlugInMainFunction entry, GetPluginSdkVersionFunction sdkVersion,
                       std::function<void()> teardown) {
    life_.AttachInProcess(entry, sdkVersion, std::move(teardown));
  }
  // Entry, setup, handshake, then the export, load and init callbacks. False when a step refused.
  bool Start();
  // The unload callback, then the module is unloaded (its teardown runs). Safe to call twice.
  void Stop();
  bool Loaded() const { return life_.Loaded(); }
  const LifeCycleResults& lifeCycle() const { return life_.results(); }
  ModuleLifeCycle& moduleLifeCycle() { return life_; }

  // What the module registered: tables, published function tables, localisation registrations.
  ModuleRegistrations& registrations() { return registrations_; }
  const ModuleRegistrations& registrations() const { return registrations_; }

  // The host's world: main window, frames and File pages, cursor, files held open.
  HostWorld& world() { return *world_; }
  HWND MainWindow() const { return world_->MainWindow(); }
  // The File page of a frame (null: the active one); none while the host has no File page.
  HostFilePage FilePageOf(HostFrame frame);

  // Calls the handler in a slot of a registered table (live table; leading host argument where the
  // table takes one). After the unload callback nothing is called and the attempt is counted.
  template <class Handler, class... Args>
  auto CallHandler(const std::string& kind, uint32_t offset, Args... args) -> std::optional<HandlerResult<Handler, Args...>>;
  int HandlerCallsAfterUnload() const { return handlerCallsAfterUnload_; }
  bool UnloadCallbackDone() const { return life_.UnloadCallbackDone(); }
  // Leading argument handed to handlers of tables registered through the application services.
  void* handlerHostArgument() { return this; }

  // Frames and their File pages, and the documents the user and the plug-ins open (host/documents.h).
  HostFrame ActiveFrame() { return documents_->ActiveFrame(); }
  HostDocuments& documents() { return *documents_; }
  // The places on the frames' File pages and the page the user selected (host/file_pages.h).
  FilePages& filePages() { return *filePages_; }
  // What plug-ins asked the shell to open.
  ShellRequests& shell() { return shell_; }
  // The command line being handed to the module (host/command_line_switches.h).
  CommandLineSwitches& commandLine() { return commandLine_; }
  // The user acts on an item of the recent-file list: a click runs the item's click handler with its data;
  // pinning and removing go to the registered recent-file provider. Nothing when the item or the
  // provider is missing; after the unload callback nothing is called and the attempt is counted.
  std::optional<int32_t> ClickRecentItem(const std::string& category, const std::u16string& data);
  std::optional<int32_t> PinRecentItem(const std::string& category, const std::u16string& data, bool pinned);
  std::optional<int32_t> RemoveRecentItem(const std::string& category, const std::u16string& data);

  // The user holds a file open in the host, which then cannot be deleted until released (all are
  // released with the host).
  void HoldFileOpen(const std::u16string& path) { world_->HoldFileOpen(path); }
  bool ReleaseFile(const std::u16string& path) { return world_->ReleaseFile(path); }

  HostOptions& options() { return options_; }
  ServiceRegistry& services() { return services_; }
  StringHandles& strings() { return strings_; }
  // The settings store, loaded from the profile folder when the host starts.
  SettingsStore& settings() { return *settings_; }
  RecentList& recentFiles() { return recentFiles_; }
  UiDriver& driver() { return driver_; }
  ProgressBars& progress() { return progress_; }
  TestPlugins& plugins() { return plugins_; }
  XmlDocuments& xml() { return xml_; }
  // Wrappers of the module's controls (HostControlWrap), with their accounting.
  ControlWrappers& controlWrappers() { return wrappers_; }
  // Images the module loaded and scaled (HostImage*), with their accounting.
  HostImages& images() { return images_; }

  // The host's own texts in its interface language: strings its localisation reports instead of the
  // module's own (the text may hold a NUL), and the texts of a template's controls (0: the caption),
  // applied when the dialog is translated.
  std::map<int32_t, std::u16string>& stringOverrides() { return stringOverrides_; }
  std::map<int32_t, std::map<int, std::u16string>>& dialogTranslations() { return dialogTranslations_; }
  // The texts of a menu's commands by id, applied when the menu is translated.
  std::map<int32_t, std::map<UINT, std::u16string>>& menuTranslations() { return menuTranslations_; }

  // The module's debugger output, line by line.
  const std::vector<std::u16string>& debugOutput() const { return debugOutput_; }

  HostPluginId pluginId() { return reinterpret_cast<HostPluginId>(&pluginRecord_); }
  HostHftManager* manager() { return &manager_; }

 private:
  void RegisterAllServices();

  HostOptions options_;
  std::unique_ptr<SettingsStore> settings_;
  RecentList recentFiles_;
  CommandLineSwitches commandLine_;
  ServiceRegistry services_;
  StringHandles strings_;
  HostHftManager manager_{};
  int pluginRecord_ = 0;
  ModuleLifeCycle life_;
  ModuleRegistrations registrations_;
  std::unique_ptr<HostWorld> world_;
  int handlerCallsAfterUnload_ = 0;
  std::unique_ptr<HostDocuments> documents_;
  std::unique_ptr<FilePages> filePages_;
  ShellRequests shell_;
  nf::ShellHook* previousShell_ = nullptr;
  std::vector<std::u16string> debugOutput_;
  std::map<int32_t, std::u16string> stringOverrides_;
  std::map<int32_t, std::map<int, std::u16string>> dialogTranslations_;
  std::map<int32_t, std::map<UINT, std::u16string>> menuTranslations_;
  UiDriver driver_;
  ProgressBars progress_;
  TestPlugins plugins_;
  XmlDocuments xml_;
  ControlWrappers wrappers_;
  HostImages images_;
  nf::UiDriverHook* previousDriver_ = nullptr;
  nf::SnapshotNoteHook* previousNotes_ = nullptr;
};

template <class Handler, class... Args>
auto ReferenceHost::CallHandler(const std::string& kind, uint32_t offset, Args... args)
    -> std::optional<HandlerResult<Handler, Args...>> {
  using Result = decltype(std::declval<Handler>()(args...));
  if (!life_.Running()) {
    ++handlerCallsAfterUnload_;
    return std::nullopt;
  }
  const RegisteredTable* t = registrations_.FindTable(kind);
  if (!t || !t->registered || offset + 8 > t->size) return std::nullopt;
  // The handshake table is the host's copy; the others are read where the module keeps them.
  const void* table = kind == "handshake" ? static_cast<const void*>(t->slots.data()) : t->table;
  Handler handler = HostEventTableSlot<Handler>(table, offset);
  if (!handler) return std::nullopt;
  if constexpr (std::is_void_v<Result>) {
    handler(args...);
    return std::monostate{};
  } else {
    return handler(args...);
  }
}

}  // namespace nf::host
