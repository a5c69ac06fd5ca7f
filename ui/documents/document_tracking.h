// The handlers of the host's document and application events that follow tracked Drive documents through
// their life in the host: opened, about to be saved, saved, closed. Their table slots are filled at
// registration (core/lifecycle/plugin_init.cpp).
#pragma once

#include <cstdint>

#include "sdk/host_types.h"

// Application table +264: the host is about to save the document to the target path.
void RememberSavePaths(void* host, HostDocument document, const char16_t* targetPath);
// Document table +24.
void AttachOpenedDocument(void* host, HostDocument document);
// Document table +48: the slot holds a handler; nothing depends on it.
void NoteDocumentEvent(void* host, HostDocument document, int32_t value);
// Document table +56; pathChanged non-zero when the save gave the document another path.
void SyncSavedDocument(void* host, HostDocument document, int32_t pathChanged);
// Document table +272.
void ReleaseClosedDocument(void* host, const char16_t* closedPath);
// Document table +280: false vetoes the save.
bool CanSaveDriveDocument(void* host, HostDocument document);
// Document table +296.
void MarkLocalCopyKept(void* host, HostDocument document);
// Document table +608.
bool IsDriveDocument(void* host, HostDocument document);
// Document table +616.
void DropSavedAsRecord(void* host);
