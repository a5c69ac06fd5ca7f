// What a document's security says, as a test or a scenario gives it to a document of the host: its kind,
// the permissions granted, its rights restriction, the security handler's name, and the PDF objects the
// host hands out for it (the PDF document, the PDF file and the trailer with its dictionaries).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct HostPdfDictRec {
  std::map<std::string, std::string> names;
  std::map<std::string, std::shared_ptr<HostPdfDictRec>> dicts;
};

struct HostPdfDocumentRec {
  bool restricted = false;
};

struct HostPdfFileRec {
  // Null: the file has no trailer.
  std::shared_ptr<HostPdfDictRec> trailer = std::make_shared<HostPdfDictRec>();
};

namespace nf::host {

struct DocumentSecurity {
  static constexpr uint32_t kAllPermissions = 0xFFFFFFFFu;

  // What HostDocGetKind answers.
  int32_t kind = 0;
  // A permission is granted when all its bits are set here.
  uint32_t permissions = kAllPermissions;
  std::u16string handlerName;
  // None: the host hands out no PDF document (or no PDF file) for the document.
  std::optional<HostPdfDocumentRec> pdfDocument = HostPdfDocumentRec{};
  std::optional<HostPdfFileRec> pdfFile = HostPdfFileRec{};

  // The trailer gets an /Encrypt dictionary whose /Filter is this name (a trailer is made when missing).
  void SetEncryptFilter(const std::string& filter);
};

}  // namespace nf::host
