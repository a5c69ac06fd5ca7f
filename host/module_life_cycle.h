// The module's life cycle as the host drives it: loaded with dlopen (or its code linked in-process),
// then its entry, setup and handshake, the export, load and init callbacks; at the end the unload
// callback, and the module is unloaded.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/host_options.h"
#include "sdk/host_interfaces.h"

namespace nf::host {

// What the life cycle produced, and what the module said of itself on the way.
struct LifeCycleResults {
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

class ModuleLifeCycle {
 public:
  ModuleLifeCycle() = default;
  // A module still loaded is unloaded without its unload callback.
  ~ModuleLifeCycle();
  ModuleLifeCycle(const ModuleLifeCycle&) = delete;
  ModuleLifeCycle& operator=(const ModuleLifeCycle&) = delete;

  // False (said on standard error) when the file does not load or has no entry.
  [[nodiscard]] bool Load(const std::string& modulePath);
  // Runs module code linked into this program instead of a loaded module; at Unload the teardown
  // function stands in for unloading it.
  void AttachInProcess(PlugInMainFunction entry, GetPluginSdkVersionFunction sdkVersion,
                       std::function<void()> teardown);
  // Entry, setup (with the setup interface), handshake (with the handshake interface), then the
  // export, load and init callbacks. False when a step refused.
  [[nodiscard]] bool Start(const HostOptions& options, HostSetupInterface& setup, HostHandshakeInterface& handshake);
  // The unload callback, once per load.
  void CallUnloadCallback();
  // Unloads the module (or runs the teardown of linked code) and forgets its entries and callbacks.
  void Unload();

  bool Loaded() const { return module_ != nullptr; }
  bool UnloadCallbackDone() const { return unloadCallbackDone_; }
  // Loaded and not past the unload callback: only then may the host call into the module.
  bool Running() const { return Loaded() && !unloadCallbackDone_; }
  const LifeCycleResults& results() const { return results_; }

  // What the module hands over through the setup and handshake interfaces.
  void SetHandshakeCallback(HostHandshakeCallback callback);
  void SetSdkVersion(int32_t version) { results_.sdkVersion = version; }
  void SetNames(const char* innerName, const char16_t* title);
  void SetExportCallback(HostPluginCallback callback) { exportCallback_ = callback; }
  void SetLoadCallback(HostPluginCallback callback) { loadCallback_ = callback; }
  void SetInitCallback(HostPluginCallback callback) { initCallback_ = callback; }
  void SetUnloadCallback(HostPluginCallback callback) { unloadCallback_ = callback; }

 private:
  void* module_ = nullptr;
  std::function<void()> inProcessTeardown_;
  PlugInMainFunction entry_ = nullptr;
  GetPluginSdkVersionFunction sdkVersionEntry_ = nullptr;
  HostHandshakeCallback handshakeCallback_ = nullptr;
  HostPluginCallback exportCallback_ = nullptr;
  HostPluginCallback loadCallback_ = nullptr;
  HostPluginCallback initCallback_ = nullptr;
  HostPluginCallback unloadCallback_ = nullptr;
  bool unloadCallbackDone_ = false;
  LifeCycleResults results_;
};

}  // namespace nf::host
