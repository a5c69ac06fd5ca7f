#include "ui/documents/document_tracking.h"

#include <string>

#include "core/host/host_call.h"
#include "core/host/host_strings.h"
#include "core/host/ui_helpers.h"
#include "core/lifecycle/globals.h"
#include "platform/base/utf.h"
#include "platform/kernel/files.h"
#include "res/string_ids.h"
#include "sdk/services/documents.h"
#include "sdk/services/strings.h"
#include "ui/documents/save_back.h"

namespace {
CDriveDocRecord* FindByDocument(HostDocument document) {
  for (const auto& record : g_openDriveDocs) {
    if (record && record->m_document == document) return record.get();
  }
  return nullptr;
}

DriveDocList::iterator FindByPath(const std::u16string& path) {
  for (auto it = g_openDriveDocs.begin(); it != g_openDriveDocs.end(); ++it) {
    if (*it && nf::EqualsIgnoreCase((*it)->m_localPath, path)) return it;
  }
  return g_openDriveDocs.end();
}

std::u16string DocumentPath(HostDocument document) {
  ScopedWideString path;
  CallHost<HostDocGetPath>(document, path.get());
  return path.Text();
}

// The record's local file goes, and then the record; one whose save-back is under way goes when it ends,
// its document already closed.
void DropRecord(DriveDocList::iterator it) {
  if ((*it)->m_saveBacksRunning > 0) {
    (*it)->m_releaseAfterSaveBack = true;
    (*it)->m_document = nullptr;
    return;
  }
  // A file that cannot be deleted stays; the record goes all the same.
  DeleteFileW((*it)->m_localPath.c_str());
  g_openDriveDocs.erase(it);
}

void ClearSavePaths() {
  g_savePathBefore.clear();
  g_savePathAfter.clear();
  g_savedAsOldPath.clear();
  g_closeCleanupPath.clear();
  g_savePathsDocument = nullptr;
}
}  // namespace

void RememberSavePaths(void*, HostDocument document, const char16_t* targetPath) {
  if (!FindByDocument(document)) return;
  const std::u16string target = targetPath ? targetPath : u"";
  const std::u16string current = DocumentPath(document);
  // The paths belong to this document's save only; a save in place leaves no new path from an earlier one.
  g_savePathsDocument = document;
  if (!current.empty() && !nf::EqualsIgnoreCase(current, target)) {
    g_savePathBefore = current;
    g_savePathAfter = target;
  } else {
    g_savePathBefore = target;
    g_savePathAfter.clear();
  }
}

void AttachOpenedDocument(void*, HostDocument document) {
  ScopedWideString path;
  CallHost<HostDocGetPath>(document, path.get());
  for (const auto& record : g_openDriveDocs) {
    if (record && CallHost<HostWideStringEquals>(path.get(), record->m_localPath.c_str())) {
      record->m_document = document;
      // Shown again: a close that waited for a save-back no longer holds.
      record->m_releaseAfterSaveBack = false;
      return;
    }
  }
}

void NoteDocumentEvent(void*, HostDocument, int32_t) {}

void SyncSavedDocument(void*, HostDocument document, int32_t pathChanged) {
  // Paths armed for another document's save (one that was never reported) are not this save's.
  const bool armedForThis = g_savePathsDocument == document;
  const std::u16string after = armedForThis ? g_savePathAfter : u"";
  const std::u16string before = armedForThis ? g_savePathBefore : u"";
  // Cleared before any request, so that an event handled while one waits cannot take them again.
  ClearSavePaths();

  if (pathChanged != 0) {
    CDriveDocRecord* record = FindByDocument(document);
    if (!record) return;
    if (!nf::EqualsIgnoreCase(record->m_localPath, before)) {
      g_closeCleanupPath = record->m_localPath;
      return;
    }
  }
  // Only a save that changed the document's path is a Save As.
  if (after.empty() || pathChanged == 0) {
    if (CDriveDocRecord* record = FindByDocument(document)) (void)record->SaveBack(u"");
    return;
  }
  auto it = FindByPath(before);
  if (it == g_openDriveDocs.end()) return;
  UploadSavedAsCopy(**it, before, after);
}

void ReleaseClosedDocument(void*, const char16_t* closedPath) {
  auto it = FindByPath(closedPath ? closedPath : u"");
  if (it == g_openDriveDocs.end()) return;
  if ((*it)->m_keepOnClose) {
    (*it)->m_keepOnClose = 0;
    return;
  }
  DropRecord(it);
}

bool CanSaveDriveDocument(void*, HostDocument document) {
  CDriveDocRecord* record = FindByDocument(document);
  if (!record) return true;
  // The account the file was opened with: a file shared by another owner is saved under it.
  if (!StoredRefreshToken(record->ActingAccount()).empty()) return true;
  ShowMessageBox(LocalizedString(kMsgSaveAccessDenied), MB_ICONINFORMATION);
  CallHost<HostDocNotifySaveRefused>(document);
  return false;
}

void MarkLocalCopyKept(void*, HostDocument document) {
  const std::u16string path = DocumentPath(document);
  for (const auto& record : g_openDriveDocs) {
    if (!record || !nf::EqualsIgnoreCase(record->m_localPath, path)) continue;
    if (nf::EqualsIgnoreCase(path, g_savedAsOldPath)) continue;
    record->m_keepOnClose = 1;
    break;
  }
  g_savedAsOldPath.clear();
}

bool IsDriveDocument(void*, HostDocument document) { return document && FindByDocument(document) != nullptr; }

void DropSavedAsRecord(void*) {
  if (g_closeCleanupPath.empty()) return;
  auto it = FindByPath(g_closeCleanupPath);
  if (it == g_openDriveDocs.end()) return;
  DropRecord(it);
  g_closeCleanupPath.clear();
}
