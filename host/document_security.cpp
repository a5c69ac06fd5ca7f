/*
 * Gives a document's PDF file an Encrypt dictionary with the given filter name.
 */
#include "host/document_security.h"

namespace nf::host {

void DocumentSecurity::SetEncryptFilter(const std::string& filter) {
  if (!pdfFile) pdfFile = HostPdfFileRec{};
  if (!pdfFile->trailer) pdfFile->trailer = std::make_shared<HostPdfDictRec>();
  auto encrypt = std::make_shared<HostPdfDictRec>();
  encrypt->names["Filter"] = filter;
  // A second call replaces the whole dictionary, keeping nothing of the first.
  pdfFile->trailer->dicts["Encrypt"] = std::move(encrypt);
}

}  // namespace nf::host
