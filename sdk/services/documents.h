// Family 26, the host's documents, and the application services that act on them (family 20).
//
// Selectors of family 26 without a fixed number follow (26,0) in alphabetical order of every such
// service of the family, whether or not the module calls it yet:
//   1 HostDocClose, 2 HostDocConvertActive, 3 HostDocGetKind, 4 HostDocGetPath, 5 HostDocGetPdfDocument,
//   6 HostDocGetPdfFile, 7 HostDocGetSecurityHandlerName, 8 HostDocHasPermission, 9 HostDocIsModified,
//   10 HostDocIsNew, 11 HostDocNotifySaveFailed, 12 HostDocNotifySaveRefused, 13 HostDocSave,
//   14 HostDocSaveToPath.
// The application's document services take the numbers planned in sdk/services/recent_files.h.
#pragma once

#include "sdk/host_service.h"

// (path, "", 1, 0): the file opened as a document, or null when the host cannot open it.
NF_HOST_SERVICE(HostDocOpen, 26, 0,
                HostDocument(const char16_t* path, const char16_t* password, int32_t show, int32_t reserved));
// (document, 0, 0, 0); non-zero when the document was closed.
NF_HOST_SERVICE(HostDocClose, 26, 1, int32_t(HostDocument document, int32_t prompt, int32_t reserved1,
                                             int32_t reserved2));
// The plug-in tells the host that the save it reported did not reach the document's place (failed) or
// that it vetoed the save (refused).
NF_HOST_SERVICE(HostDocNotifySaveFailed, 26, 11, void(HostDocument document));
NF_HOST_SERVICE(HostDocNotifySaveRefused, 26, 12, void(HostDocument document));

// (target path, UTF-8 filter "label|pattern", failure flag, 0): the active document converted into a file of
// that format; non-zero when written. Zero with the flag set: the conversion failed (the host has said so);
// zero without it: the host declined.
NF_HOST_SERVICE(HostDocConvertActive, 26, 2, int32_t(const char16_t* target, const char* filter, int32_t* failed,
                                                     int32_t reserved));
// The document's path into the string; a new document's is the file it was made from.
NF_HOST_SERVICE(HostDocGetPath, 26, 4, void(HostDocument document, HostWideString out));
NF_HOST_SERVICE(HostDocIsModified, 26, 9, int32_t(HostDocument document));
// A document the host took in from a file of another kind, not yet saved as one of its own.
NF_HOST_SERVICE(HostDocIsNew, 26, 10, int32_t(HostDocument document));
// (document, 0, 0, 1, 0): saved in place (a new document next to the file it came from, as PDF); non-zero
// when saved.
NF_HOST_SERVICE(HostDocSave, 26, 13, int32_t(HostDocument document, int32_t flags, int32_t reserved1,
                                             int32_t showProgress, int32_t reserved2));
// (document, path, 0, 0, 1, 0): the document's current bytes written to the path as a copy; the document
// keeps its own path. Non-zero when written.
NF_HOST_SERVICE(HostDocSaveToPath, 26, 14, int32_t(HostDocument document, const char16_t* path, int32_t flags,
                                                   int32_t reserved1, int32_t showProgress, int32_t reserved2));

NF_HOST_SERVICE(HostAppActivateDoc, 20, 145, void(HostDocument document));
// The document of the active frame, or null.
NF_HOST_SERVICE(HostAppGetActiveDoc, 20, 146, HostDocument());
