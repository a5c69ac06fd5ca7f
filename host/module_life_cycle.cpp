/*
 * Holds one module at a time, either a shared library or code linked into the program, and takes
 * it from loading to unloading. A null module_ makes Start, CallUnloadCallback and Unload do
 * nothing. Start relies on the module calling back through the setters: the handshake callback
 * must be set by the time setup returns, and the export, load and init callbacks by the end of the
 * handshake. Unload does not run the unload callback, so CallUnloadCallback has to come first.
 */
#include "host/module_life_cycle.h"

#include <dlfcn.h>

#include <cstdio>

namespace nf::host {

ModuleLifeCycle::~ModuleLifeCycle() { Unload(); }

bool ModuleLifeCycle::Load(const std::string& modulePath) {
  if (module_) return false;
  // RTLD_NOW makes a missing symbol fail here instead of at a later call into the module;
  // RTLD_LOCAL keeps the module's symbols from resolving those of other libraries.
  module_ = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module_) {
    std::fprintf(stderr, "nfhost: cannot load %s: %s\n", modulePath.c_str(), dlerror());
    return false;
  }
  entry_ = reinterpret_cast<PlugInMainFunction>(dlsym(module_, kPlugInMainName));
  sdkVersionEntry_ = reinterpret_cast<GetPluginSdkVersionFunction>(dlsym(module_, kGetPluginSdkVersionName));
  if (!entry_) {
    std::fprintf(stderr, "nfhost: %s has no %s\n", modulePath.c_str(), kPlugInMainName);
    dlclose(module_);
    module_ = nullptr;
    return false;
  }
  unloadCallbackDone_ = false;
  return true;
}

void ModuleLifeCycle::AttachInProcess(PlugInMainFunction entry, GetPluginSdkVersionFunction sdkVersion,
                                      std::function<void()> teardown) {
  // Only its address is used, to make module_ non-null so that linked code counts as loaded.
  static int inProcessMarker = 0;
  module_ = &inProcessMarker;
  entry_ = entry;
  sdkVersionEntry_ = sdkVersion;
  inProcessTeardown_ = std::move(teardown);
  unloadCallbackDone_ = false;
}

bool ModuleLifeCycle::Start(const HostOptions& options, HostSetupInterface& setupInterface,
                            HostHandshakeInterface& handshakeInterface) {
  if (!module_) return false;
  if (sdkVersionEntry_) {
    const char* text = sdkVersionEntry_();
    results_.sdkVersionText = text ? text : "";
  }
  int32_t version = options.interfaceVersion;
  HostSetupCallback setup = nullptr;
  // The entry may overwrite version. If 5 is offered and 4 written back, setup and handshake get 4
  // unless the options name their own versions.
  results_.entryResult = entry_(&version, &setup);
  results_.versionWrittenBack = version;
  if (!setup) return false;

  results_.setupResult = setup(options.setupVersion.value_or(version), &setupInterface);
  if (!results_.setupResult || !handshakeCallback_) return false;

  results_.handshakeResult = handshakeCallback_(options.handshakeVersion.value_or(version), &handshakeInterface);
  if (!results_.handshakeResult) return false;

  if (exportCallback_) results_.exportResult = exportCallback_();
  if (loadCallback_) results_.loadResult = loadCallback_();
  if (initCallback_) results_.initResult = initCallback_();
  return true;
}

void ModuleLifeCycle::CallUnloadCallback() {
  if (!module_) return;
  if (unloadCallback_ && !unloadCallbackDone_) results_.unloadResult = unloadCallback_();
  // Set even when there was no callback to run, because Running() must turn false either way.
  unloadCallbackDone_ = true;
}

void ModuleLifeCycle::Unload() {
  if (!module_) return;
  if (inProcessTeardown_) {
    auto teardown = std::move(inProcessTeardown_);
    inProcessTeardown_ = nullptr;
    teardown();
  } else {
    dlclose(module_);
  }
  module_ = nullptr;
  entry_ = nullptr;
  sdkVersionEntry_ = nullptr;
  handshakeCallback_ = nullptr;
  exportCallback_ = loadCallback_ = initCallback_ = unloadCallback_ = nullptr;
}

void ModuleLifeCycle::SetHandshakeCallback(HostHandshakeCallback callback) {
  handshakeCallback_ = callback;
  results_.handshakeCallbackSet = callback != nullptr;
}

void ModuleLifeCycle::SetNames(const char* innerName, const char16_t* title) {
  results_.innerName = innerName ? innerName : "";
  results_.title = title ? title : u"";
}

}  // namespace nf::host
