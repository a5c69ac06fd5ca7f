/*
 * Builds the host from its parts, connects them to the platform's hooks and drives a module from
 * start to unload. The constructor records itself as the current host and registers the services
 * before a module can be started; Start hands the setup and handshake interfaces to the life
 * cycle, and Stop takes the module down again. User actions on recent items go either straight to
 * an item's handler or through CallHandler to the registered provider.
 */
#include "host/reference_host.h"

#include <cstdio>
#include <stdexcept>

#include "host/list_box_wrapper.h"
#include "host/services/services.h"
#include "host/startup_interfaces.h"
#include "platform/base/utf.h"
#include "platform/kernel/kernel.h"

namespace nf::host {

namespace {
ReferenceHost* g_current = nullptr;
}

ReferenceHost::ReferenceHost(HostOptions options) : options_(std::move(options)) {
  // Thrown before the pointer is set, so the first host stays current; a constructor that throws
  // does not run its destructor.
  if (g_current) throw std::logic_error("one reference host at a time");
  g_current = this;
  settings_ = std::make_unique<SettingsStore>(options_.profileFolder.value_or(DefaultProfileFolder()));
  manager_ = MakeManager();
  // world_ is still null here, so these two must not reach for the world while they are being
  // built.
  documents_ = std::make_unique<HostDocuments>(*this);
  filePages_ = std::make_unique<FilePages>(*this);
  previousShell_ = nf::SetShellHook(&shell_);
  progress_.drawOnTerminal = options_.drawProgress;
  RegisterAllServices();
  // Set before the world is made; the earlier driver is kept for the destructor to put back.
  previousDriver_ = nf::SetUiDriver(&driver_);
  previousNotes_ = nf::SetSnapshotNoteHook(&wrappers_);
  InstallButtonAndListBoxWrappers(wrappers_);
  world_ = std::make_unique<HostWorld>(options_.appTitle);
  // Each line is recorded; with only echoWarnings set, just the lines containing ": warning: "
  // also reach standard error.
  nf::SetDebugOutputSink([this](const std::u16string& line) {
    debugOutput_.push_back(line);
    bool warning = line.find(u": warning: ") != std::u16string::npos;
    if (options_.echoDebugOutput || (options_.echoWarnings && warning)) std::fputs(nf::Utf16ToUtf8(line).c_str(), stderr);
  });
}

ReferenceHost::~ReferenceHost() {
  Stop();
  filePages_->DestroyWindows();
  filePages_.reset();
  documents_.reset();
  // The world goes while the driver and note hooks are still this host's; the hooks are then put
  // back before the members they point to are destroyed.
  world_.reset();
  nf::SetSnapshotNoteHook(previousNotes_);
  nf::SetUiDriver(previousDriver_);
  nf::SetShellHook(previousShell_);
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
  ProvidePlaceServices(services_);
  ProvideButtonServices(services_);
  ProvideListBoxServices(services_);
  ProvideProgressServices(services_);
  ProvideUiServices(services_);
  ProvideXmlServices(services_);
  ProvideFormatServices(services_);
  ProvideSettingsServices(services_);
  ProvideRecentFileServices(services_);
  ProvideDocumentServices(services_);
  ProvideDocumentSaveServices(services_);
  ProvideFormatFilterServices(services_);
  ProvideSaveTrackingServices(services_);
  ProvidePdfDocumentServices(services_);
  ProvideCommandLineServices(services_);
  ProvideUiFontServices(services_);
  ProvideControlWrapServices(services_);
  ProvideLabelServices(services_);
  ProvideImageServices(services_);
  ProvideBitmapServices(services_);
}

bool ReferenceHost::Start() {
  HostSetupInterface setup = MakeSetupInterface();
  HostHandshakeInterface handshake = MakeHandshakeInterface();
  return life_.Start(options_, setup, handshake);
}

void ReferenceHost::Stop() {
  if (!life_.Loaded()) return;
  // The File pages give their shown places back while the plug-ins are still there.
  filePages_->HideAll();
  life_.CallUnloadCallback();
  registrations_.EndTablesWithoutUnregistration();
  life_.Unload();
  // Comes after Unload because the module's teardown runs in there and may still unregister
  // tables.
  registrations_.EndAllTables();
}

HostFilePage ReferenceHost::FilePageOf(HostFrame frame) {
  return options_.filePagePresent ? documents_->FilePageOf(frame) : nullptr;
}

std::optional<int32_t> ReferenceHost::ClickRecentItem(const std::string& category, const std::u16string& data) {
  // A click while the module is not running is counted; a missing item or handler gives nothing
  // and is not counted.
  if (!life_.Running()) {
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
  // Local copies keep the pointers valid through the call even when the arguments refer to an item
  // that the handler changes or removes.
  std::string c = category;
  std::u16string d = data;
  return CallHandler<HostRecentFileProviderTable::SetItemPinnedHandler>(
      "recent-provider", HostRecentFileProviderTable::SetItemPinned, handlerHostArgument(), c.c_str(),
      static_cast<void*>(nullptr), d.c_str(), static_cast<int32_t>(pinned ? 1 : 0));
}

std::optional<int32_t> ReferenceHost::RemoveRecentItem(const std::string& category, const std::u16string& data) {
  std::string c = category;
  std::u16string d = data;
  // Gives nothing when no provider table is registered or its slot is null. This method itself
  // leaves the host's own list as it is.
  return CallHandler<HostRecentFileProviderTable::RemoveItemHandler>(
      "recent-provider", HostRecentFileProviderTable::RemoveItem, handlerHostArgument(), c.c_str(),
      static_cast<void*>(nullptr), d.c_str());
}

}  // namespace nf::host
