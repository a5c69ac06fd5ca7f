#include "host/reference_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "host/services/services.h"
#include "host/startup_interfaces.h"
#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/open_file_locks.h"
#include "platform/win32/window.h"

namespace nf::host {

namespace {
ReferenceHost* g_current = nullptr;

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateMainWindow(const std::u16string& title) {
  WNDCLASSW cls{};
  cls.lpfnWndProc = MainWindowProc;
  cls.lpszClassName = u"NfHostMainWindow";
  WNDCLASSW existing{};
  if (!GetClassInfoW(nullptr, cls.lpszClassName, &existing)) RegisterClassW(&cls);
  return CreateWindowExW(0, cls.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 800,
                         nullptr, nullptr, nullptr, nullptr);
}
}

ReferenceHost::ReferenceHost(HostOptions options) : options_(std::move(options)) {
  if (g_current) throw std::logic_error("one reference host at a time");
  g_current = this;
  settings_ = std::make_unique<SettingsStore>(options_.profileFolder.value_or(DefaultProfileFolder()));
  manager_ = MakeManager();
  frames_.resize(1);
  progress_.drawOnTerminal = options_.drawProgress;
  RegisterAllServices();
  previousDriver_ = nf::SetUiDriver(&driver_);
  mainWindow_ = CreateMainWindow(options_.appTitle);
  nf::SetDebugOutputSink([this](const std::u16string& line) {
    debugOutput_.push_back(line);
    bool warning = line.find(u": warning: ") != std::u16string::npos;
    if (options_.echoDebugOutput || (options_.echoWarnings && warning)) std::fputs(nf::Utf16ToUtf8(line).c_str(), stderr);
  });
}

ReferenceHost::~ReferenceHost() {
  Stop();
  for (const std::u16string& path : heldFiles_) nf::ReleaseFileHold(path);
  if (IsWindow(mainWindow_)) DestroyWindow(mainWindow_);
  nf::SetUiDriver(previousDriver_);
  nf::SetDebugOutputSink(nullptr);
  g_current = nullptr;
}

ReferenceHost& ReferenceHost::Current() {
  if (!g_current) throw std::logic_error("no reference host");
  return *g_current;
}

void ReferenceHost::RegisterAllServices() {
  ProvideHftServices(services_);
  ProvideStringServices(services_);
  ProvideAppServices(services_);
  ProvideLangServices(services_);
  ProvidePluginServices(services_);
  ProvideFilePageServices(services_);
  ProvideProgressServices(services_);
  ProvideUiServices(services_);
  ProvideXmlServices(services_);
  ProvideFormatServices(services_);
  ProvideSettingsServices(services_);
  ProvideRecentFileServices(services_);
  ProvideCommandLineServices(services_);
}

std::optional<int32_t> ReferenceHost::ClickRecentItem(const std::string& category, const std::u16string& data) {
  if (unloadCallbackDone_ || !module_) {
    ++handlerCallsAfterUnload_;
    return std::nullopt;
  }
  const RecentItem* item = recentFiles_.Find(category, data);
  if (!item || !item->onClick) return std::nullopt;
  // The handler may rebuild the list; it gets the host's own copy of the data.
  HostRecentItemClickHandler onClick = item->onClick;
  std::u16string copy = item->data;
  return onClick(copy.c_str());
}

std::optional<int32_t> ReferenceHost::PinRecentItem(const std::string& category, const std::u16string& data,
                                                    bool pinned) {
  std::string c = category;
  std::u16string d = data;
  return CallHandler<HostRecentFileProviderTable::SetItemPinnedHandler>(
      "recent-provider", HostRecentFileProviderTable::SetItemPinned, handlerHostArgument(), c.c_str(),
      static_cast<void*>(nullptr), d.c_str(), static_cast<int32_t>(pinned ? 1 : 0));
}

std::optional<int32_t> ReferenceHost::RemoveRecentItem(const std::string& category, const std::u16string& data) {
  std::string c = category;
  std::u16string d = data;
  return CallHandler<HostRecentFileProviderTable::RemoveItemHandler>(
      "recent-provider", HostRecentFileProviderTable::RemoveItem, handlerHostArgument(), c.c_str(),
      static_cast<void*>(nullptr), d.c_str());
}

void ReferenceHost::HoldFileOpen(const std::u16string& path) {
  nf::HoldFileOpen(path);
  heldFiles_.push_back(path);
}

bool ReferenceHost::ReleaseFile(const std::u16string& path) {
  auto it = std::find(heldFiles_.begin(), heldFiles_.end(), path);
  if (it == heldFiles_.end()) return false;
  heldFiles_.erase(it);
  return nf::ReleaseFileHold(path);
}

bool ReferenceHost::Load(const std::string& modulePath) {
  if (module_) return false;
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

void ReferenceHost::AttachInProcess(PlugInMainFunction entry, GetPluginSdkVersionFunction sdkVersion,
                                    std::function<void()> teardown) {
  static int inProcessMarker = 0;
  module_ = &inProcessMarker;
  entry_ = entry;
  sdkVersionEntry_ = sdkVersion;
  inProcessTeardown_ = std::move(teardown);
  unloadCallbackDone_ = false;
}

bool ReferenceHost::Start() {
  if (!module_) return false;
  if (sdkVersionEntry_) {
    const char* text = sdkVersionEntry_();
    life_.sdkVersionText = text ? text : "";
  }
  int32_t version = options_.interfaceVersion;
  HostSetupCallback setup = nullptr;
  life_.entryResult = entry_(&version, &setup);
  life_.versionWrittenBack = version;
  if (!setup) return false;

  HostSetupInterface setupInterface = MakeSetupInterface();
  life_.setupResult = setup(options_.setupVersion.value_or(version), &setupInterface);
  if (!life_.setupResult || !handshakeCallback) return false;

  HostHandshakeInterface handshakeInterface = MakeHandshakeInterface();
  life_.handshakeResult = handshakeCallback(options_.handshakeVersion.value_or(version), &handshakeInterface);
  if (!life_.handshakeResult) return false;

  if (exportCallback) life_.exportResult = exportCallback();
  if (loadCallback) life_.loadResult = loadCallback();
  if (initCallback) life_.initResult = initCallback();
  return true;
}

void ReferenceHost::Stop() {
  if (!module_) return;
  if (unloadCallback && !unloadCallbackDone_) life_.unloadResult = unloadCallback();
  unloadCallbackDone_ = true;
  // The tables without an unregistration service die with the unload callback.
  for (RegisteredTable& t : tables_) {
    if (t.kind == "app" || t.kind == "filter" || t.kind == "doc") t.registered = false;
  }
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
  handshakeCallback = nullptr;
  exportCallback = loadCallback = initCallback = unloadCallback = nullptr;
  for (RegisteredTable& t : tables_) t.registered = false;
}

const RegisteredTable* ReferenceHost::FindTable(const std::string& kind) const {
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
    if (it->kind == kind) return &*it;
  }
  return nullptr;
}

RegisteredTable& ReferenceHost::AddTable(const std::string& kind, const void* table, HostRegistration handle) {
  RegisteredTable t;
  t.kind = kind;
  t.table = table;
  t.size = HostEventTableSize(table);
  t.slots.resize(t.size / 8);
  std::memcpy(t.slots.data(), table, t.slots.size() * 8);
  t.handle = handle;
  tables_.push_back(std::move(t));
  return tables_.back();
}

HostRegistration ReferenceHost::RegisterTableWithHandle(const std::string& kind, const void* table) {
  if (!table) return nullptr;
  HostRegistration handle = NewRegistrationHandle();
  AddTable(kind, table, handle);
  return handle;
}

bool ReferenceHost::UnregisterTable(HostRegistration handle) {
  for (RegisteredTable& t : tables_) {
    if (t.handle == handle && t.registered) {
      t.sizeAtUnregistration = HostEventTableSize(t.table);
      t.registered = false;
      return true;
    }
  }
  return false;
}

HostHft ReferenceHost::NewHft(int32_t entryCount) {
  auto rec = std::make_unique<HostHftRec>();
  rec->entries.assign(entryCount > 0 ? entryCount : 0, nullptr);
  hfts_.push_back(std::move(rec));
  return reinterpret_cast<HostHft>(hfts_.back().get());
}

HostHftRec* ReferenceHost::Hft(HostHft table) {
  for (auto& rec : hfts_) {
    if (reinterpret_cast<HostHft>(rec.get()) == table) return rec.get();
  }
  return nullptr;
}

HostHft ReferenceHost::FindPublishedHft(const std::string& name, int32_t version) const {
  for (const auto& rec : hfts_) {
    if (rec->published && rec->name == name && rec->version == version) {
      return reinterpret_cast<HostHft>(rec.get());
    }
  }
  return nullptr;
}

HostLang ReferenceHost::NewLang(HINSTANCE module) {
  uint64_t id = nextLang_++;
  langs_[id].module = module;
  return reinterpret_cast<HostLang>(id);
}

HostLangRec* ReferenceHost::Lang(HostLang handle) {
  auto it = langs_.find(reinterpret_cast<uint64_t>(handle));
  if (it == langs_.end()) {
    ++langMisuses_;
    return nullptr;
  }
  return &it->second;
}

bool ReferenceHost::DestroyLang(HostLang handle) {
  if (langs_.erase(reinterpret_cast<uint64_t>(handle)) == 0) {
    ++langMisuses_;
    return false;
  }
  return true;
}

HostFilePage ReferenceHost::FilePageOf(HostFrame frame) {
  if (!options_.filePagePresent) return nullptr;
  for (HostFrameRec& f : frames_) {
    if (frame == nullptr ? &f == &frames_[activeFrame_] : reinterpret_cast<HostFrame>(&f) == frame) {
      return reinterpret_cast<HostFilePage>(&f.filePage);
    }
  }
  return nullptr;
}

}  // namespace nf::host
