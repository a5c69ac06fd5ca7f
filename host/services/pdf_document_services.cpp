// What a document's security allows (family 26) and its PDF objects (families 34, 67 and 91), answered
// from the properties a test or a scenario gave the document (host/document_security.h). A PDF object
// is valid while its document is open.
#include <string>

#include "host/document_security.h"
#include "host/documents.h"
#include "host/reference_host.h"
#include "host/services/services.h"
#include "sdk/services/pdf_documents.h"

namespace nf::host {
namespace {
// Answers what a document's security allows and leads a module from a document to its PDF objects.
// Their handles are pointers to records held in the document's DocumentSecurity, so Owner searches
// the open documents for a PDF handle before it is used. The way to a name is GetPdfFile,
// GetTrailer, GetDict as often as needed, then GetName, with the handle checked again at each
// step.
ReferenceHost& Host() { return ReferenceHost::Current(); }
HostDocuments& Documents() { return Host().documents(); }

// An unknown handle is a misuse of the documents (Live counts it).
void CountMisuse() { (void)Documents().Live(nullptr); }

// Compares addresses, not contents, and goes down through the nested dictionaries; wanted is not
// dereferenced, so an outdated pointer is only compared. The nesting must have no cycles, because
// visited dictionaries are not remembered.
bool InDict(const HostPdfDictRec& dict, const HostPdfDictRec* wanted) {
  if (&dict == wanted) return true;
  for (const auto& [key, inner] : dict.dicts) {
    if (inner && InDict(*inner, wanted)) return true;
  }
  return false;
}

// The open document's security that the PDF object belongs to, or null (counted as misuse).
template <class Belongs>
DocumentSecurity* Owner(Belongs belongs) {
  // The first document that belongs accepts wins. The result points into that document's record,
  // so it must not be kept past the document's closing.
  for (const OpenDocument& open : Documents().OpenDocuments()) {
    HostDocumentRec* document = Documents().Live(open.handle);
    if (document && belongs(document->security)) return &document->security;
  }
  CountMisuse();
  return nullptr;
}

// A null handle matches no document and so ends in the misuse count, like an unknown one.
HostPdfDocumentRec* PdfDocument(HostPdfDocument handle) {
  DocumentSecurity* security =
      Owner([&](DocumentSecurity& s) { return handle && s.pdfDocument && &*s.pdfDocument == handle; });
  return security ? &*security->pdfDocument : nullptr;
}
HostPdfFileRec* PdfFile(HostPdfFile handle) {
  DocumentSecurity* security = Owner([&](DocumentSecurity& s) { return handle && s.pdfFile && &*s.pdfFile == handle; });
  return security ? &*security->pdfFile : nullptr;
}
// Accepts a trailer or a dictionary reachable from one. Once the search has succeeded, the handle
// itself is the record.
HostPdfDictRec* PdfDict(HostPdfDict handle) {
  DocumentSecurity* security = Owner([&](DocumentSecurity& s) {
    return handle && s.pdfFile && s.pdfFile->trailer && InDict(*s.pdfFile->trailer, handle);
  });
  return security ? handle : nullptr;
}

int32_t GetKind(HostDocument document) {
  HostDocumentRec* d = Documents().Live(document);
  return d ? d->security.kind : 0;
}
// All the requested bits must be granted: with permissions of 6, asking for 2 or 6 gives 1, but 3
// gives 0 because bit 1 is missing. The test for 0 is needed because an empty request would pass
// the mask comparison.
int32_t HasPermission(HostDocument document, int32_t permission) {
  HostDocumentRec* d = Documents().Live(document);
  const auto bits = static_cast<uint32_t>(permission);
  return d && bits != 0 && (d->security.permissions & bits) == bits ? 1 : 0;
}
// A document without a PDF object gives null, which is not misuse in itself; handing that null to
// IsRestricted is counted as such.
HostPdfDocument GetPdfDocument(HostDocument document) {
  HostDocumentRec* d = Documents().Live(document);
  return d && d->security.pdfDocument ? &*d->security.pdfDocument : nullptr;
}
HostPdfFile GetPdfFile(HostDocument document) {
  HostDocumentRec* d = Documents().Live(document);
  return d && d->security.pdfFile ? &*d->security.pdfFile : nullptr;
}
// The output string is resolved first, and without it the document is not looked up. An unknown
// document empties the string.
void GetSecurityHandlerName(HostDocument document, HostWideString name) {
  HostWideStringRec* out = Host().strings().Wide(name);
  if (!out) return;
  HostDocumentRec* d = Documents().Live(document);
  out->text = d ? d->security.handlerName : std::u16string();
}
int32_t IsRestricted(HostPdfDocument document) {
  HostPdfDocumentRec* d = PdfDocument(document);
  return d && d->restricted ? 1 : 0;
}
HostPdfDict GetTrailer(HostPdfFile file) {
  HostPdfFileRec* f = PdfFile(file);
  return f ? f->trailer.get() : nullptr;
}
// A missing key gives null without counting as misuse. The result points to a dictionary that its
// parent holds.
HostPdfDict GetDict(HostPdfDict dict, const char* key) {
  HostPdfDictRec* d = PdfDict(dict);
  if (!d || !key) return nullptr;
  const auto found = d->dicts.find(key);
  return found == d->dicts.end() ? nullptr : found->second.get();
}
void GetName(HostPdfDict dict, const char* key, HostByteString name) {
  HostByteStringRec* out = Host().strings().Byte(name);
  if (!out) return;
  // Cleared first, so an unknown dictionary, a null key or a missing name gives an empty result,
  // not the caller's earlier bytes.
  out->bytes.clear();
  HostPdfDictRec* d = PdfDict(dict);
  if (!d || !key) return;
  const auto found = d->names.find(key);
  if (found != d->names.end()) out->bytes = found->second;
}
}  // namespace

void ProvidePdfDocumentServices(ServiceRegistry& registry) {
  registry.Provide<HostDocGetKind>(&GetKind);
  registry.Provide<HostDocHasPermission>(&HasPermission);
  registry.Provide<HostDocGetPdfDocument>(&GetPdfDocument);
  registry.Provide<HostDocGetPdfFile>(&GetPdfFile);
  registry.Provide<HostDocGetSecurityHandlerName>(&GetSecurityHandlerName);
  registry.Provide<HostPdfDocumentIsRestricted>(&IsRestricted);
  registry.Provide<HostPdfFileGetTrailer>(&GetTrailer);
  registry.Provide<HostPdfDictGetDict>(&GetDict);
  registry.Provide<HostPdfDictGetName>(&GetName);
}

}  // namespace nf::host
