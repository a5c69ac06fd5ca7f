// The reference host: loads the module, calls its entries in the host's order, offers every host service
// the module calls, keeps what the module registers, and plays the user through its switches.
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
#include "host/progress_bars.h"
#include "host/recent_list.h"
#include "host/service_registry.h"
#include "host/settings_store.h"
#include "host/string_handles.h"
#include "host/test_plugins.h"
#include "host/ui_driver.h"
#include "host/xml_documents.h"
#include "sdk/event_tables.h"
#include "sdk/host_interfaces.h"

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
struct HostFilePageRec {
  int frameIndex = 0;
};
struct HostFrameRec {
  int index = 0;
  HostFilePageRec filePage;
};

namespace nf::host {

// What a handler gives back; std::monostate for handlers without a result.
template <class Handler, class... Args>
using HandlerResult = std::conditional_t<std::is_void_v<decltype(std::declval<Handler>()(std::declval<Args>()...))>,
                                         std::monostate,
                                         decltype(std::declval<Handler>()(std::declval<Args>()...))>;

struct HostOptions {
  bool ribbonUi = true;
  bool filePagePresent = true;
  bool pluginDisabled = false;
  // Offered to the module's entry; the setup and handshake callbacks get what the entry wrote back
  // unless a test overrides it.
  int32_t interfaceVersion = kHostInterfaceVersion;
  std::optional<int32_t> setupVersion;
  std::optional<int32_t> handshakeVersion;
  int32_t uiLanguage = 1033;
  // The edition: "Kavro Orrindesk" is the editor, anything else the reader.
  std::string productName = "Kavro Orrinview";
  std::u16string appTitle = u"Kavro Orrinview";
  // Draw progress bars on standard error.
  bool drawProgress = false;
  // Echo the module's debugger output to standard error: all of it, or only its warnings (lines
  // "<source>: warning: ...").
  bool echoDebugOutput = false;
  bool echoWarnings = false;
  // The folder of the host's settings file; none: DefaultProfileFolder().
  std::optional<std::string> profileFolder;
  // The host's interface reads right to left (HostAppIsRightToLeft).
  bool rightToLeft = false;
};

// A dialog the module handed to the host's localisation or preparation.
struct DialogLocalisation {
  HostLang lang = nullptr;
  HWND dialog = nullptr;
  int32_t templateId = 0;
};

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

class ReferenceHost {
 public:
  explicit ReferenceHost(HostOptions options = {});
  ~ReferenceHost();
  ReferenceHost(const ReferenceHost&) = delete;
  ReferenceHost& operator=(const ReferenceHost&) = delete;

  // The host of this process (one at a time).
  static ReferenceHost& Current();

  bool Load(const std::string& modulePath);
  // Runs module code linked into this program instead of a loaded module; at Stop the teardown
  // function stands in for unloading it.
  void AttachInProcess(PlugInMainFunction entry, GetPluginSdkVersionFunction sdkVersion,
                       std::function<void()> teardown);
  // Entry, setup, handshake, then the export, load and init callbacks. False when a step refused.
  bool Start();
  // The unload callback, then the module is unloaded (its teardown runs). Safe to call twice.
  void Stop();
  bool Loaded() const { return module_ != nullptr; }

  HostOptions& options() { return options_; }
  ServiceRegistry& services() { return services_; }
  StringHandles& strings() { return strings_; }

  // What the life cycle produced.
  struct LifeCycle {
    int32_t entryResult = 0;
    int32_t versionWrittenBack = 0;
    int32_t setupResult = 0;
    int32_t handshakeResult = 0;
    int32_t exportResult = 0;
    int32_t loadResult = 0;
    std::optional<int32_t> initResult;
    int32_t unloadResult = 0;
    int32_t sdkVersion = 0;
    std::string sdkVersionText;
    std::string innerName;
    std::u16string title;
    bool handshakeCallbackSet = false;
  };
  const LifeCycle& lifeCycle() const { return life_; }

  // Tables the module registered, in order of registration.
  const std::vector<RegisteredTable>& tables() const { return tables_; }
  const RegisteredTable* FindTable(const std::string& kind) const;
  RegisteredTable& AddTable(const std::string& kind, const void* table, HostRegistration handle = nullptr);
  // Registers a table that is unregistered by handle, and gives the new handle.
  HostRegistration RegisterTableWithHandle(const std::string& kind, const void* table);
  // Unregisters by handle; the host reads the table's size word at that moment.
  bool UnregisterTable(HostRegistration handle);
  HostRegistration NewRegistrationHandle() { return reinterpret_cast<HostRegistration>(nextRegistration_++); }

  // Calls the handler in a slot of a registered table (live table; leading host argument where the
  // table takes one). After the unload callback nothing is called and the attempt is counted.
  template <class Handler, class... Args>
  auto CallHandler(const std::string& kind, uint32_t offset, Args... args) -> std::optional<HandlerResult<Handler, Args...>>;
  int HandlerCallsAfterUnload() const { return handlerCallsAfterUnload_; }
  bool UnloadCallbackDone() const { return unloadCallbackDone_; }

  // Function tables: published by the module, or by the host's own test plug-ins.
  HostHft NewHft(int32_t entryCount);
  HostHftRec* Hft(HostHft table);
  HostHft FindPublishedHft(const std::string& name, int32_t version) const;
  const std::vector<std::unique_ptr<HostHftRec>>& hfts() const { return hfts_; }

  // Localisation registrations (handle values are never reused).
  HostLang NewLang(HINSTANCE module);
  HostLangRec* Lang(HostLang handle);
  bool DestroyLang(HostLang handle);
  size_t LiveLangCount() const { return langs_.size(); }
  int LangMisuses() const { return langMisuses_; }

  // Frames and their File pages.
  HostFrame ActiveFrame() { return reinterpret_cast<HostFrame>(&frames_[activeFrame_]); }
  HostFilePage FilePageOf(HostFrame frame);

  // Strings the host's localisation reports instead of the module's own (the text may hold a NUL).
  std::map<int32_t, std::u16string>& stringOverrides() { return stringOverrides_; }

  // The settings store, loaded from the profile folder when the host starts.
  SettingsStore& settings() { return *settings_; }
  RecentList& recentFiles() { return recentFiles_; }
  // The command line being handed to the module (host/command_line_switches.h).
  CommandLineSwitches& commandLine() { return commandLine_; }
  // The user acts on an item of the recent-file list: a click runs the item's click handler with its data;
  // pinning and removing go to the registered recent-file provider. Nothing when the item or the
  // provider is missing; after the unload callback nothing is called and the attempt is counted.
  std::optional<int32_t> ClickRecentItem(const std::string& category, const std::u16string& data);
  std::optional<int32_t> PinRecentItem(const std::string& category, const std::u16string& data, bool pinned);
  std::optional<int32_t> RemoveRecentItem(const std::string& category, const std::u16string& data);

  // Files the host holds open, which cannot be deleted until released (all are released with the host).
  void HoldFileOpen(const std::u16string& path);
  bool ReleaseFile(const std::u16string& path);

  UiDriver& driver() { return driver_; }
  ProgressBars& progress() { return progress_; }
  TestPlugins& plugins() { return plugins_; }
  XmlDocuments& xml() { return xml_; }
  // The host's main window: a real top-level window of the window system, shown and active.
  HWND MainWindow() { return mainWindow_; }
  // Dialogs translated (HostLangTranslateDialog) and prepared (HostUiPrepareDialog), in order.
  std::vector<DialogLocalisation> translatedDialogs;
  std::vector<HWND> preparedDialogs;
  // The interface language's texts of a template's controls (0: the caption), applied when translated.
  std::map<int32_t, std::map<int, std::u16string>> dialogTranslations;
  // The cursor the host shows: the kind last set through the host (0 normal, 9 busy).
  int32_t currentCursorKind = 0;
  std::vector<int32_t> cursorHistory;

  // The module's debugger output, line by line.
  const std::vector<std::u16string>& debugOutput() const { return debugOutput_; }

  HostPluginId pluginId() { return reinterpret_cast<HostPluginId>(&pluginRecord_); }
  HostHftManager* manager() { return &manager_; }

  // For services: record the callbacks and names the module hands over.
  LifeCycle& mutableLifeCycle() { return life_; }
  HostHandshakeCallback handshakeCallback = nullptr;
  HostPluginCallback exportCallback = nullptr;
  HostPluginCallback loadCallback = nullptr;
  HostPluginCallback initCallback = nullptr;
  HostPluginCallback unloadCallback = nullptr;
  // Leading argument handed to handlers of tables registered through the application services.
  void* handlerHostArgument() { return this; }

 private:
  void RegisterAllServices();

  HostOptions options_;
  std::unique_ptr<SettingsStore> settings_;
  RecentList recentFiles_;
  CommandLineSwitches commandLine_;
  std::vector<std::u16string> heldFiles_;
  ServiceRegistry services_;
  StringHandles strings_;
  HostHftManager manager_{};
  int pluginRecord_ = 0;
  void* module_ = nullptr;
  std::function<void()> inProcessTeardown_;
  PlugInMainFunction entry_ = nullptr;
  GetPluginSdkVersionFunction sdkVersionEntry_ = nullptr;
  LifeCycle life_;
  std::vector<RegisteredTable> tables_;
  uint64_t nextRegistration_ = 0x7000;
  bool unloadCallbackDone_ = false;
  int handlerCallsAfterUnload_ = 0;
  std::vector<std::unique_ptr<HostHftRec>> hfts_;
  std::map<uint64_t, HostLangRec> langs_;
  uint64_t nextLang_ = 0x5000;
  int langMisuses_ = 0;
  std::vector<HostFrameRec> frames_;
  size_t activeFrame_ = 0;
  std::vector<std::u16string> debugOutput_;
  std::map<int32_t, std::u16string> stringOverrides_;
  UiDriver driver_;
  ProgressBars progress_;
  TestPlugins plugins_;
  XmlDocuments xml_;
  HWND mainWindow_ = nullptr;
  nf::UiDriverHook* previousDriver_ = nullptr;
};

template <class Handler, class... Args>
auto ReferenceHost::CallHandler(const std::string& kind, uint32_t offset, Args... args)
    -> std::optional<HandlerResult<Handler, Args...>> {
  using Result = decltype(std::declval<Handler>()(args...));
  if (unloadCallbackDone_ || !module_) {
    ++handlerCallsAfterUnload_;
    return std::nullopt;
  }
  const RegisteredTable* t = FindTable(kind);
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
