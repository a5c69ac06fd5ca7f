// What a document's security allows: the document services of family 26 that read it, and the families of
// the document's PDF objects. The three PDF families are 34 HostPdfDocument, 67 HostPdfDict and
// 91 HostPdfFile, in the order the interface lists them; their selectors follow 0 in alphabetical order.
// The family-26 selectors are the ones planned in sdk/services/documents.h.
#pragma once

#include "sdk/host_service.h"

// The document's kind as the host classes it; 1 is a kind whose content may not be converted.
NF_HOST_SERVICE(HostDocGetKind, 26, 3, int32_t(HostDocument document));
// The document's PDF object, or null.
NF_HOST_SERVICE(HostDocGetPdfDocument, 26, 5, HostPdfDocument(HostDocument document));
// The document's PDF file, or null.
NF_HOST_SERVICE(HostDocGetPdfFile, 26, 6, HostPdfFile(HostDocument document));
// Fills the given handle with the name of the document's security handler; empty when it has none.
NF_HOST_SERVICE(HostDocGetSecurityHandlerName, 26, 7, void(HostDocument document, HostWideString name));
// Non-zero when the document's security grants the permission (16: extract content).
NF_HOST_SERVICE(HostDocHasPermission, 26, 8, int32_t(HostDocument document, int32_t permission));

// Non-zero when the PDF document is restricted by its rights.
NF_HOST_SERVICE(HostPdfDocumentIsRestricted, 34, 0, int32_t(HostPdfDocument document));
// The dictionary under a key of a dictionary, or null.
NF_HOST_SERVICE(HostPdfDictGetDict, 67, 0, HostPdfDict(HostPdfDict dict, const char* key));
// Fills the given handle with the name value under a key; empty when there is none.
NF_HOST_SERVICE(HostPdfDictGetName, 67, 1, void(HostPdfDict dict, const char* key, HostByteString name));
// The file's trailer dictionary, or null.
NF_HOST_SERVICE(HostPdfFileGetTrailer, 91, 0, HostPdfDict(HostPdfFile file));
