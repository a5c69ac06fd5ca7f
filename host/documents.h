// The host's documents and frames. A document shows a file: a PDF is shown in place and its file is held
// open (platform/kernel/open_file_locks.h), so nothing can delete or replace it while the document is
// open; a file of another kind the host can read is taken in as a new, unsaved document and is not held.
// The module's document and application event tables are raised as a real host raises them: opened;
// can-save, will-save, saved, the event after saved (+296), and for a Save As the close of the old file
// and the reopening; closed. Nothing is raised once the module's unload callback has run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/document_security.h"
#include "host/frames.h"
#include "sdk/host_types.h"

struct HostDocumentRec {
  std::u16string path;
  // The host's file-type code of the file (1 for PDF and PPDF).
  int32_t kind = 0;
  bool modified = false;
  bool isNew = false;
  bool open = true;
  // The file is held open while the document shows it.
  bool holdsFile = false;
  HostFrameRec* frame = nullptr;
  // What a save writes when it differs from the file: a new document's bytes, or the user's changes.
  std::optional<std::string> content;
  // What the document's security allows (host/document_security.h).
  nf::host::DocumentSecurity security;
};

namespace nf::host {

class ReferenceHost;

// What the host did with a document, in order: "opened", "save vetoed", "saved", "closed", "activated".
struct DocumentEvent {
  std::string what;
  std::u16string path;
  int frame = 0;
};

struct OpenDocument {
  HostDocument handle = nullptr;
  std::u16string path;
  int32_t kind = 0;
  bool modified = false;
  bool isNew = false;
  bool holdsFile = false;
  int frame = 0;
  bool active = false;  // the active document of the active frame
};

class HostDocuments {
 public:
  explicit HostDocuments(ReferenceHost& host);
  // Every file still shown is released.
  ~HostDocuments();
  HostDocuments(const HostDocuments&) = delete;
  HostDocuments& operator=(const HostDocuments&) = delete;

  // ---- frames (the first one exists from the start)
  // A new frame window with its File page; it becomes the active frame.
  HostFrame MakeFrame();
  HostFrame ActiveFrame();
  HostFrameRec* Frame(HostFrame frame);
  size_t FrameCount() const { return frames_.size(); }
  HostFrame FrameAt(size_t index);
  HostFilePage FilePageOf(HostFrame frame);

  // ---- documents, as the user (or a plug-in through the host's services) acts on them
  // Opens the file in the active frame and activates it; an open document of that path is activated
  // instead. Null when the file is missing, unreadable or of a kind the host does not open.
  HostDocument Open(const std::u16string& path);
  // Takes the file in as a new, unsaved document (the file is not held); null as for Open.
  HostDocument OpenAsNew(const std::u16string& path);
  // A save in place; false when vetoed, for a new document (it needs a path) or when the file cannot be written.
  bool Save(HostDocument document);
  // Saves to another path, which the document then shows; false as for Save, or when that path is held open.
  bool SaveAs(HostDocument document, const std::u16string& path);
  bool Close(HostDocument document);
  bool Activate(HostDocument document);
  // The user changes the document: its content becomes these bytes, written by the next save.
  bool Modify(HostDocument document, std::string content);
  HostDocument ActiveDocument();
  // The open document showing this path, or null.
  HostDocument FindOpen(const std::u16string& path) const;
  std::vector<OpenDocument> OpenDocuments() const;

  // The record of an open document, or null (counted as a misuse: unknown, closed or null).
  HostDocumentRec* Live(HostDocument document);
  int Misuses() const { return misuses_; }
  const std::vector<DocumentEvent>& events() const { return events_; }

 private:
  HostDocument Add(std::unique_ptr<HostDocumentRec> document);
  void Show(HostDocumentRec& document);
  bool Write(HostDocumentRec& document, const std::u16string& path);
  void Record(const char* what, const HostDocumentRec& document);
  bool ModuleListens() const;
  // Raises the module's events; false only when DocumentCanSave vetoed the save.
  bool RaiseCanSave(HostDocument document);
  void RaiseWillSave(HostDocument document, const std::u16string& target);
  void RaiseSaved(HostDocument document, bool pathChanged);
  void RaiseOpened(HostDocument document);
  void RaiseClosed(const std::u16string& path);
  void RaiseFrameActivated();

  ReferenceHost& host_;
  std::vector<std::unique_ptr<HostFrameRec>> frames_;
  size_t activeFrame_ = 0;
  // Closed documents stay, so a handle is never reused and a stale one is recognised.
  std::vector<std::unique_ptr<HostDocumentRec>> documents_;
  std::vector<DocumentEvent> events_;
  int misuses_ = 0;
};

}  // namespace nf::host
