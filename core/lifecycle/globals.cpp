// The load-time values live in this one file so their order of construction is the order written here,
// and their destruction the reverse.
#include "core/lifecycle/globals.h"

#include "core/lifecycle/app.h"
#include "core/lifecycle/first_use.h"
#include "platform/classlib/afxwin.h"
#include "platform/kernel/kernel.h"

namespace {
// Constructed first, destroyed last: marks the end of the module's teardown.
struct TeardownEndMarker {
  ~TeardownEndMarker() { OutputDebugStringW(u"Nimbusfolio: load-time values released\n"); }
} g_teardownEndMarker;
}  // namespace

const std::u16string g_driveSiteHost = u"drive.google.com";
CNimbusfolioApp theApp;
std::u16string g_savePathBefore;
std::u16string g_savePathAfter;
std::u16string g_savedAsOldPath;
std::u16string g_closeCleanupPath;
HostDocument g_savePathsDocument = nullptr;
std::map<std::u16string, std::u16string> g_callerFileTypes;
std::vector<std::u16string> g_callerFileTypeLabels;
DriveDocList g_openDriveDocs;
// A plain value: it needs no place in the order of construction.
int32_t g_callerFileTypeIndex = 0;

namespace {
// The class library's DLL entry, once the application object exists.
struct ClassLibraryDllEntry {
  ClassLibraryDllEntry() { AfxDllProcessAttach(); }
  ~ClassLibraryDllEntry() { AfxDllProcessDetach(); }
} g_classLibraryDllEntry;

// Built after every load-time value, so the first-use objects go before any of them.
nf::FirstUseObjects g_firstUseObjects;
}  // namespace

nf::FirstUseObjects& nf::GetFirstUseObjects() { return g_firstUseObjects; }
