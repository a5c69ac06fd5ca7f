/*
 * Carries out the scenario's document steps on the host's own documents. A step that names a
 * document goes through Find first, which turns the name into a handle or a refusal, and then asks
 * the host to act on that handle. A false answer from the host becomes a refusal text, and an
 * empty refusal means the step was done. documents_ is called anew for each step, since the host
 * exists only once the run has prepared. The "while busy" steps only queue their work, so their
 * outcome is not reported.
 */
#include "host/scenario/host_documents_adapter.h"

#include "platform/base/utf.h"

namespace nf::host::scenario {
namespace {

// Both separators count, so "C:\in/a.pdf" gives "a.pdf"; a path without one is its own title.
std::string TitleOf(const std::u16string& path) {
  size_t slash = path.find_last_of(u"/\\");
  return nf::Utf16ToUtf8(slash == std::u16string::npos ? path : path.substr(slash + 1));
}

}  // namespace

// A null handle comes with a text in refusal, which callers return as it is. Names are compared
// exactly, as UTF-8.
HostDocument HostDocumentsAdapter::Find(const std::string& name, Refusal& refusal) {
  HostDocuments& documents = documents_();
  if (name.empty()) {
    HostDocument active = documents.ActiveDocument();
    if (!active) refusal = "no document is active";
    return active;
  }
  for (const OpenDocument& d : documents.OpenDocuments()) {
    // The first match in the host's order wins, so of two open files with one title only a path
    // can name the second.
    if (nf::Utf16ToUtf8(d.path) == name || TitleOf(d.path) == name) return d.handle;
  }
  refusal = "no open document is \"" + name + "\"";
  return nullptr;
}

Refusal HostDocumentsAdapter::OpenFile(const std::string& path) {
  if (!documents_().Open(nf::Utf8ToUtf16(path))) return "the host could not open " + path;
  return {};
}

Refusal HostDocumentsAdapter::Save(const std::string& document) {
  Refusal refusal;
  HostDocument d = Find(document, refusal);
  if (!d) return refusal;
  if (!documents_().Save(d)) return "the save was refused or failed";
  return {};
}

Refusal HostDocumentsAdapter::SaveAs(const std::string& document, const std::string& path) {
  Refusal refusal;
  HostDocument d = Find(document, refusal);
  if (!d) return refusal;
  if (!documents_().SaveAs(d, nf::Utf8ToUtf16(path))) return "the save as " + path + " was refused or failed";
  return {};
}

Refusal HostDocumentsAdapter::Close(const std::string& document) {
  Refusal refusal;
  HostDocument d = Find(document, refusal);
  if (!d) return refusal;
  if (!documents_().Close(d)) return "the host could not close the document";
  return {};
}

Refusal HostDocumentsAdapter::Activate(const std::string& document) {
  Refusal refusal;
  HostDocument d = Find(document, refusal);
  if (!d) return refusal;
  if (!documents_().Activate(d)) return "the host could not activate the document";
  return {};
}

// Builds a fresh DocumentSecurity and replaces the document's whole security with it: what the
// step leaves out returns to its default, not to what an earlier step set.
Refusal HostDocumentsAdapter::SetSecurity(const DocumentSecurityStep& step) {
  Refusal refusal;
  HostDocument d = Find(step.document, refusal);
  if (!d) return refusal;
  DocumentSecurity security;
  if (step.kind) security.kind = *step.kind;
  if (step.permissions) security.permissions = static_cast<uint32_t>(*step.permissions);
  // Written before the resets below, because "no pdf document" empties the pointer used here.
  security.pdfDocument->restricted = step.restricted;
  if (step.handler) security.handlerName = nf::Utf8ToUtf16(*step.handler);
  if (step.encryptFilter) security.SetEncryptFilter(*step.encryptFilter);
  if (step.noPdfDocument) security.pdfDocument.reset();
  if (step.noPdfFile) security.pdfFile.reset();
  documents_().Live(d)->security = std::move(security);
  return {};
}

Refusal HostDocumentsAdapter::MakeFrame() {
  if (!documents_().MakeFrame()) return "the host could not make a frame";
  return {};
}

Refusal HostDocumentsAdapter::Change(const std::string& document, const std::string& content) {
  Refusal refusal;
  HostDocument d = Find(document, refusal);
  if (!d) return refusal;
  if (!documents_().Modify(d, content)) return "the host could not change the document";
  return {};
}

Refusal HostDocumentsAdapter::FailNextSave() {
  documents_().FailNextSave();
  return {};
}

Refusal HostDocumentsAdapter::CloseWhileBusy(const std::string& document) {
  Refusal refusal;
  HostDocument d = Find(document, refusal);
  if (!d) return refusal;
  // Closed by handle: the document named now, whatever path it shows by then.
  documents_().PostUserAction([this, d] {
    if (documents_().IsOpen(d)) (void)documents_().Close(d);
  });
  return {};
}

Refusal HostDocumentsAdapter::OpenWhileBusy(const std::string& path) {
  // path is captured by value, since the step's string may be gone when the message loop runs
  // this.
  documents_().PostUserAction([this, path] { (void)documents_().Open(nf::Utf8ToUtf16(path)); });
  return {};
}

Refusal HostDocumentsAdapter::ListDocuments(std::vector<OpenDocumentView>& documents) {
  documents.clear();
  for (const OpenDocument& d : documents_().OpenDocuments()) {
    documents.push_back({nf::Utf16ToUtf8(d.path), TitleOf(d.path), d.frame, d.active, d.modified});
  }
  return {};
}

std::vector<std::string> HostDocumentsAdapter::TakeDocumentEvents() {
  std::vector<std::string> lines;
  const std::vector<DocumentEvent>& events = documents_().events();
  // eventsSeen_ keeps its place between calls: with 3 events and 1 seen, this returns the last two
  // and leaves 3. That relies on the host only appending to its events.
  for (; eventsSeen_ < events.size(); ++eventsSeen_) {
    const DocumentEvent& e = events[eventsSeen_];
    lines.push_back(e.what + " " + nf::Utf16ToUtf8(e.path));
  }
  return lines;
}

}  // namespace nf::host::scenario
