/*
 * Runs the browse dialog for other components and turns what it leaves in the shared plug-in state
 * into plain return values. The pick and save entries take a PickerCall, load the caller's file
 * types, then browse the oldest stored account or sign in when there is none. They reset their
 * result fields before browsing and read them afterwards. The finish entry comes later, when a
 * caller is done with a handed-out file, and finds its record by local path.
 */
#include "ui/published_entries.h"

#include "core/host/host_call.h"
#include "core/lifecycle/globals.h"
#include "core/lifecycle/plugin_state.h"
#include "platform/base/utf.h"
#include "ui/browse/browse_site.h"
#include "ui/entries/caller_file_types_builder.h"
#include "ui/entries/picker_account.h"
#include "ui/entries/picker_call.h"
#include "ui/documents/drive_doc_record.h"
#include "ui/sign_in/sign_in.h"

namespace {
constexpr int kNormalMode = 1;
constexpr int kUploadCallersFileMode = 3;
constexpr const char16_t* kPathSeparator = u"|";

// The caller's 1-based filter index as a position; every index below 1 is no position at all.
int32_t PositionOf(int32_t filterIndex) { return filterIndex > 0 ? filterIndex - 1 : -1; }

// The old types go first, then the index, then the new list. Filter index 3 is kept as position 2,
// index 0 as -1.
void StartCallerFileTypes(int32_t filterIndex, const char16_t* filterList, bool keepAll, int32_t typeMode) {
  ClearCallerFileTypes();
  g_callerFileTypeIndex = PositionOf(filterIndex);
  BuildCallerFileTypes(filterList, keepAll, typeMode);
}

// The oldest stored account's root in the browse dialog, or a sign-in that browses the new account.
void BrowseForCaller(bool saveAs, bool multiSelect, int mode) {
  if (const std::optional<PickerAccount> account = OldestStoredAccount()) {
    (void)BrowseSite(account->m_account, account->m_linkText, saveAs, true, multiSelect, mode);
  } else {
    SignInAndBrowse(saveAs, true, multiSelect, mode);
  }
}

// Joins the paths with the separator before every one but the first: C:\a and C:\b become
// C:\a|C:\b. The output and both of its handles may be null; a null one is skipped.
void HandBackProducedFiles(PickerOutput* output) {
  CPlugInState& state = GetPlugInState();
  if (output && output->paths) {
    bool first = true;
    for (const std::u16string& path : state.m_producedFiles) {
      if (!first) CallHost<HostWideStringAppendChars>(output->paths, kPathSeparator);
      CallHost<HostWideStringAppendChars>(output->paths, path.c_str());
      first = false;
    }
  }
  if (output && output->account) CallHost<HostWideStringSetChars>(output->account, state.m_pickerAccount.c_str());
}
}  // namespace

// Caller mode is off here and in SignInAndSave, so the dialog gets no parent window.
void SignInAndOpen() { SignInAndBrowse(false, false, true, kNormalMode); }

void SignInAndSave() { SignInAndBrowse(true, false, false, kNormalMode); }

int32_t PickFilesFromDrive(int32_t mode, int32_t multiSelect, const char16_t* filterList, int32_t filterIndex, void*,
                           PickerOutput* output) {
  const PickerCall call;
  if (!call) return 0;
  StartCallerFileTypes(filterIndex, filterList, mode != 0, 0);
  CPlugInState& state = GetPlugInState();
  // Emptied first, because the test after the browse takes a non-empty list as this call's
  // success.
  state.m_producedFiles.clear();
  BrowseForCaller(false, multiSelect != 0, mode);
  if (state.m_producedFiles.empty()) return 0;
  HandBackProducedFiles(output);
  ClearCallerFileTypes();
  return 1;
}

int32_t SaveFileToDrive(const char16_t* localPath, int32_t mode, const char16_t* filterList, int32_t filterIndex,
                        int32_t shellOpen) {
  const PickerCall call;
  if (!call) return 0;
  CPlugInState& state = GetPlugInState();
  state.m_callerFilePath.clear();
  state.m_pickerResult = 0;
  state.m_shellOpenAllowed = shellOpen != 0 ? 1 : 0;
  StartCallerFileTypes(filterIndex, filterList, false, mode);
  if (mode == kUploadCallersFileMode) {
    if (!localPath || !*localPath) return 0;
    state.m_callerFilePath = localPath;
    BrowseForCaller(true, false, kUploadCallersFileMode);
  }
  ClearCallerFileTypes();
  // Copied out before the reset below wipes it.
  const int32_t result = state.m_pickerResult;
  state.m_callerFilePath.clear();
  state.m_pickerResult = 0;
  state.m_shellOpenAllowed = 1;
  return result;
}

// Returns 1 once a record matches, even when its save-back fails, and 0 when none does. Paths are
// compared without regard to case.
int32_t FinishHandedOutFile(const char16_t* localPath, const char16_t* sourcePath, void*, int32_t saveBack) {
  if (!localPath) return 0;
  DriveDocList& handedOut = GetPlugInState().m_handedOutFiles;
  for (auto it = handedOut.begin(); it != handedOut.end(); ++it) {
    if (!*it || !nf::EqualsIgnoreCase((*it)->m_localPath, localPath)) continue;
    // Out of the list before the save-back's requests, which dispatch events that may reach this list.
    std::unique_ptr<CDriveDocRecord> record = std::move(*it);
    // The erase invalidates the iterator, so the loop must not go on after it; the record lives in
    // the local until the return.
    handedOut.erase(it);
    if (saveBack != 0 && !record->m_document) (void)record->SaveBack(sourcePath ? sourcePath : u"");  // a failure is reported by the save-back
    return 1;
  }
  return 0;
}
