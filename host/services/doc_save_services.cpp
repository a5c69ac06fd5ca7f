// Family 26, what the module asks of a document besides opening and closing it: its path and state, a save
// in place, a copy at another path and a conversion of the active document.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "host/documents.h"
#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/base/utf.h"
#include "sdk/services/documents.h"

namespace nf::host {
namespace {
namespace fs = std::filesystem;

ReferenceHost& Host() { return ReferenceHost::Current(); }
HostDocuments& Documents() { return Host().documents(); }
fs::path FsPath(const std::u16string& path) { return fs::path(nf::Utf16ToUtf8(path)); }

// What the document shows now: the user's changes or a new document's bytes, else its file.
std::optional<std::string> CurrentBytes(const HostDocumentRec& document) {
  if (document.content) return document.content;
  std::ifstream in(FsPath(document.path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteBytes(const std::u16string& path, const std::string& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

void GetPath(HostDocument document, HostWideString out) {
  HostWideStringRec* text = Host().strings().Wide(out);
  if (!text) return;
  const HostDocumentRec* d = Documents().Live(document);
  text->text = d ? d->path : std::u16string();
}

int32_t IsModified(HostDocument document) {
  const HostDocumentRec* d = Documents().Live(document);
  return d && d->modified ? 1 : 0;
}

int32_t IsNew(HostDocument document) {
  const HostDocumentRec* d = Documents().Live(document);
  return d && d->isNew ? 1 : 0;
}

// A new document has no file of its own yet: the host's Save As proposes the file it came from as a PDF,
// and the user takes it.
int32_t Save(HostDocument document, int32_t, int32_t, int32_t, int32_t) {
  HostDocumentRec* d = Documents().Live(document);
  if (!d) return 0;
  if (!d->isNew) return Documents().Save(document) ? 1 : 0;
  std::u16string target = d->path;
  const size_t dot = target.rfind(u'.');
  const size_t slash = target.rfind(u'/');
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) target.resize(dot);
  return Documents().SaveAs(document, target + u".pdf") ? 1 : 0;
}

int32_t SaveToPath(HostDocument document, const char16_t* path, int32_t, int32_t, int32_t, int32_t) {
  const HostDocumentRec* d = Documents().Live(document);
  if (!d || !path || !*path) return 0;
  const std::optional<std::string> bytes = CurrentBytes(*d);
  return bytes && WriteBytes(path, *bytes) ? 1 : 0;
}

// The reference host has no converters: its "conversion" is a file that says what it was made from.
int32_t ConvertActive(const char16_t* target, const char* filter, int32_t* failed, int32_t) {
  if (failed) *failed = 0;
  HostDocument active = Documents().ActiveDocument();
  if (!active || !target || !*target || !filter) return 0;
  const HostDocumentRec* d = Documents().Live(active);
  if (!d) return 0;
  switch (Host().options().conversion) {
    case HostOptions::Conversion::kDecline:
      return 0;
    case HostOptions::Conversion::kFail:
      (void)WriteBytes(target, "NFHOST PARTIAL\n");
      if (failed) *failed = 1;
      return 0;
    case HostOptions::Conversion::kConvert:
      break;
  }
  const std::optional<std::string> bytes = CurrentBytes(*d);
  if (!bytes) {
    if (failed) *failed = 1;
    return 0;
  }
  const std::string text = std::string(kConvertedFileMark) + "\nformat: " + filter + "\nfrom: " +
                           nf::Utf16ToUtf8(d->path) + "\n" + *bytes;
  if (WriteBytes(target, text)) return 1;
  if (failed) *failed = 1;
  return 0;
}
}  // namespace

void ProvideDocumentSaveServices(ServiceRegistry& registry) {
  registry.Provide<HostDocGetPath>(&GetPath);
  registry.Provide<HostDocIsModified>(&IsModified);
  registry.Provide<HostDocIsNew>(&IsNew);
  registry.Provide<HostDocSave>(&Save);
  registry.Provide<HostDocSaveToPath>(&SaveToPath);
  registry.Provide<HostDocConvertActive>(&ConvertActive);
}

}  // namespace nf::host
