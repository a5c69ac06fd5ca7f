// Initialisation, registration of the host event tables, and the unload callback.
#include "core/host/host_call.h"
#include "core/lifecycle/app.h"
#include "core/lifecycle/configuration.h"
#include "core/lifecycle/event_table.h"
#include "core/lifecycle/plugin_entry.h"
#include "core/lifecycle/plugin_state.h"
#include "core/lifecycle/resource_module.h"
#include "core/stores/place_removal.h"
#include "core/stores/recent_file_store.h"
#include "core/stores/recent_provider.h"
#include "core/stores/settings_key_layout.h"
#include "core/stores/site_registry.h"
#include "core/stores/unreadable_tokens.h"
#include "platform/classlib/afxwin.h"
#include "platform/com/com.h"
#include "platform/winsock/winsock.h"
#include "sdk/event_tables.h"
#include "ui/documents/document_tracking.h"
#include "ui/file_page_painter.h"
#include "ui/sign_in/command_line.h"

namespace {
// Gives its slot a callable address; a slot that is not set stays zero.
void AppEventNoOp(void*) {}

// Each handler type is named explicitly, so a function with the wrong signature fails to compile.
// Set itself checks no more than the handler's size, and nothing there ties an offset to its type
// or to the table's length.
std::unique_ptr<HostEventTableBuffer> MakeAppEventTable() {
  auto table = std::make_unique<HostEventTableBuffer>(HostAppEventTable::kSize);
  table->Set<HostAppEventTable::CommandLineHandler>(HostAppEventTable::CommandLineReceived, &OnCommandLine);
  table->Set<HostAppEventTable::FrameActivatedHandler>(HostAppEventTable::FrameActivated, &OnFrameActivated);
  table->Set<HostAppEventTable::DocumentWillSaveHandler>(HostAppEventTable::DocumentWillSave, &RememberSavePaths);
  table->Set<HostAppEventTable::NoOpHandler>(HostAppEventTable::NoOp272, &AppEventNoOp);
  return table;
}

// One slot is filled; apart from the leading size word the rest stays zero.
std::unique_ptr<HostEventTableBuffer> MakePlaceEventTable() {
  auto table = std::make_unique<HostEventTableBuffer>(HostPlaceEventTable::kSize);
  table->Set<HostPlaceEventTable::RemovePlaceHandler>(HostPlaceEventTable::RemovePlace, &OnPlaceRemoved);
  return table;
}

std::unique_ptr<HostEventTableBuffer> MakeMessageFilterTable() {
  auto table = std::make_unique<HostEventTableBuffer>(HostMessageFilterTable::kSize);
  table->Set<HostMessageFilterTable::PreTranslateHandler>(HostMessageFilterTable::PreTranslate,
                                                          &PreTranslateAppMessage);
  return table;
}

// The handler types follow what each slot passes and returns, so several slots share a type. The
// compiler cannot catch two offsets of the same type being swapped, such as DocumentOpened and
// LocalCopyKept.
std::unique_ptr<HostEventTableBuffer> MakeDocEventTable() {
  // Every slot of this table belongs to the tracking of Drive documents.
  using namespace HostDocEventTable;
  auto table = std::make_unique<HostEventTableBuffer>(kSize);
  table->Set<DocumentHandler>(DocumentOpened, &AttachOpenedDocument);
  table->Set<DocumentIntHandler>(DocumentEvent48, &NoteDocumentEvent);
  table->Set<DocumentIntHandler>(DocumentSaved, &SyncSavedDocument);
  table->Set<DocumentClosedHandler>(DocumentClosed, &ReleaseClosedDocument);
  table->Set<DocumentTestHandler>(DocumentCanSave, &CanSaveDriveDocument);
  table->Set<DocumentHandler>(LocalCopyKept, &MarkLocalCopyKept);
  table->Set<DocumentTestHandler>(IsPluginDocument, &IsDriveDocument);
  table->Set<VoidHandler>(SavedAsDropped, &DropSavedAsRecord);
  return table;
}

// Keeps the recent-file store informed of what the person does in the host's own list: pinning and
// removing an entry.
std::unique_ptr<HostEventTableBuffer> MakeRecentProviderTable() {
  auto table = std::make_unique<HostEventTableBuffer>(HostRecentFileProviderTable::kSize);
  table->Set<HostRecentFileProviderTable::SetItemPinnedHandler>(HostRecentFileProviderTable::SetItemPinned,
                                                                &OnRecentItemPinChanged);
  table->Set<HostRecentFileProviderTable::RemoveItemHandler>(HostRecentFileProviderTable::RemoveItem,
                                                             &OnRecentItemRemoved);
  return table;
}
}  // namespace

// Sets up what is needed even when the plug-in is disabled, namely sockets and the dialog strings,
// then the painter, and leaves the rest to RegisterWithHost. A return of 0 means the painter was
// not ready, and in that case no event table has been registered.
int32_t InitPlugIn() {
  WSADATA data{};
  // Paired with the WSACleanup in UnloadPlugIn, which is outside the m_initialized check because
  // this call comes before registration.
  WSAStartup(0x0202, &data);
  theApp.m_localizationHandle = CallHost<HostLangRegisterModule>(ModuleInstanceHandle());
  int32_t language = CallHost<HostLangGetUiLanguage>();
  CallHost<HostLangSetLanguage>(theApp.m_localizationHandle, language);
  CPlugInState& state = GetPlugInState();
  // False when the host does not use its ribbon interface or has no file page yet.
  if (!state.CreatePainter()) return 0;
  RegisterWithHost();
  return 1;
}

// Hands the event tables to the host, starts COM, then loads the stores and the sign-in settings.
// The tables are owned by the plug-in state or the painter, while the host is given bare addresses
// into them.
void RegisterWithHost() {
  // A disabled plug-in leaves m_initialized false, so UnloadPlugIn skips the tables and COM.
  // InitPlugIn still reports success.
  if (CallHost<HostPluginIsDisabled>(u"KavroInnerPluginNimbusfolio", 0) != 0) return;
  CPlugInState& state = GetPlugInState();
  // Tells UnloadPlugIn that there are tables to free and a CoInitialize to balance; nothing below
  // returns early, so both hold once this is set.
  state.m_initialized = true;

  // A table already made is kept, as the host has been given its address.
  if (!state.m_appEventTable) {
    state.m_appEventTable = MakeAppEventTable();
    CFilePageUIPainter& painter = GetFilePageUIPainter();
    // The place table belongs to the painter together with its registration handle, so the painter
    // is asked whether one exists rather than the state.
    if (!painter.HasPlaceTable()) {
      auto placeTable = MakePlaceEventTable();
      HostRegistration handle = CallHost<HostFilePageRegisterPlaceEvents>(placeTable->data());
      // Moving the unique_ptr hands over ownership without moving the slots, so the address
      // registered above still holds.
      painter.AdoptPlaceTable(std::move(placeTable), handle);
    }
    CallHost<HostAppRegisterAppEventTable>(state.m_appEventTable->data());
  }
  if (!state.m_messageFilterTable) {
    state.m_messageFilterTable = MakeMessageFilterTable();
    CallHost<HostAppRegisterMessageFilter>(state.m_messageFilterTable->data());
  }
  state.m_docEventTable = MakeDocEventTable();
  CallHost<HostAppRegisterDocEventTable>(state.m_docEventTable->data());
  state.m_recentProviderTable = MakeRecentProviderTable();
  // Unregistering needs this handle, so it is kept beside the table.
  state.m_recentProviderHandle = CallHost<HostRecentFileRegisterProvider>(state.m_recentProviderTable->data());

  // Enters a single-threaded COM apartment on the calling thread. COM counts this per thread, so
  // the matching CoUninitialize has to run on the same one.
  CoInitialize(nullptr);
  AfxEnableControlContainer();

  CDocStoreSiteInfoRegistry& registry = GetSiteRegistry();
  // Set before Reload, which would otherwise run with whatever name the registry held.
  registry.m_serviceName = SettingsKeyLayout::kGoogleService;
  registry.Reload();

  CRecentFileStore& recentFiles = GetRecentFileStore();
  // The fields are assigned before RebuildHostList, so the rebuild sees this service name, the
  // count of 50 and a cleared m_registered.
  recentFiles.m_serviceName = SettingsKeyLayout::kGoogleService;
  recentFiles.m_maxCount = 50;
  recentFiles.m_registered = false;
  recentFiles.RebuildHostList();

  ChooseConfigurationSet();
  LookUpGoogleScope();
  // Comes last because it is handed the registry, on which Reload must already have run.
  TellAboutUnreadableTokens(registry);
}

// Undoes InitPlugIn and RegisterWithHost. The plug-in state object itself lives on until the
// first-use objects are destroyed, so its tables are freed here explicitly.
int32_t UnloadPlugIn() {
  if (theApp.m_localizationHandle) CallHost<HostLangUnregisterModule>(theApp.m_localizationHandle);
  // Cleared so that no later reader finds a handle the host has already released.
  theApp.m_localizationHandle = nullptr;
  WSACleanup();
  CPlugInState& state = GetPlugInState();
  // Stays false when RegisterWithHost was never reached or found the plug-in disabled; COM was not
  // started then, and uninitialising it would unbalance the thread's count.
  if (state.m_initialized) {
    state.m_appEventTable.reset();
    state.m_messageFilterTable.reset();
    state.m_docEventTable.reset();
    // Unregistered before the table is freed below, since the host was given the table's address.
    if (state.m_recentProviderHandle) {
      CallHost<HostRecentFileUnregisterProvider>(state.m_recentProviderHandle);
      state.m_recentProviderHandle = nullptr;
    }
    state.m_recentProviderTable.reset();
    CoUninitialize();
  }
  return 1;
}

// Replaces the painter on the host's request; the result says whether the new one is ready, as in
// InitPlugIn.
bool RecreatePainter() { return GetPlugInState().CreatePainter(); }

void ForgetClosedFrame(HostFrame frame) {
  HostFilePage page = CallHost<HostAppGetFilePage>(frame);
  // A frame without a file page has nothing to forget.
  if (page) GetFilePageUIPainter().m_knownFilePages.erase(page);
}

bool PreTranslateAppMessage(void*, MSG* message) {
  CWinApp* app = AfxGetApp();
  // A BOOL may be any non-zero value, hence the comparison with FALSE. True means the message was
  // dealt with and should not be dispatched; without an application object the answer is false.
  return app && app->PreTranslateMessage(message) != FALSE;
}

void OnFrameActivated(void*) { GetFilePageUIPainter().TrackActiveFrame(); }
