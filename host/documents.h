// The host's documents and frames. A document shows a file: a PDF is shown in place and its file is held
// open (platform/kernel/open_file_locks.h), so nothing can delete or replace it while the document is
// open; a file of another kind the host can read is taken in as a new, unsaved document and is not held.
// The module's document and application event tables are raised as a real host raises them: opened;
// will-save (with the target path), can-save (a veto stops the save), the file written, saved, the event
// after saved (+296), then the close of the file the document showed and the reopening (a save in place
// closes and reopens its own file); closed. Nothing is raised once the module's unload callback has run.
#pragma once

#include <cstdint>
#include <functional>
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

// What the host did with a document, in order: "opened", "save vetoed", "save failed", "saved", "closed",
// "activated"; and what plug-ins told it: "save failed notified", "save refused notified" (the document's
// path), "section shown" (the section's name, the File page's frame).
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
  // The user brings a frame forward: it becomes the active frame and the module hears of it, also when
  // it was active already (as a window that is activated again). False for an unknown frame.
  bool ActivateFrame(HostFrame frame);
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
  // The next save (or save as) fails after will-save and can-save were raised: nothing is written, and
  // saved is not raised.
  void FailNextSave() { failNextSave_ = true; }
  // What the user does while the host's message loop next runs (a plug-in's request pumps it): the
  // action runs from a posted window message.
  void PostUserAction(std::function<void()> action);

  // What plug-ins tell the host: a save that did not reach the document's place, a vetoed save, and a
  // section of a File page to show (false when the page is unknown).
  void NoteSaveFailed(HostDocument document);
  void NoteSaveRefused(HostDocument document);
  bool ShowSection(HostFilePage page, const std::string& section);
  // The host's rule for two paths naming one file: equal once their separators are alike.
  static bool SamePath(std::u16string_view a, std::u16string_view b);
  HostDocument ActiveDocument();
  // The open document showing this path, or null.
  HostDocument FindOpen(const std::u16string& path) const;
  std::vector<OpenDocument> OpenDocuments() const;

  // The record of an open document, or null (counted as a misuse: unknown, closed or null).
  HostDocumentRec* Live(HostDocument document);
  // Whether the handle names a document still open (no misuse counted).
  bool IsOpen(HostDocument document) const;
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
  // The document lets go of its file and takes it again, as a host does after writing it.
  void Reopen(HostDocument document, const std::u16string& oldPath, bool heldOld);
  void NoteNotice(const char* what, HostDocument document);

  ReferenceHost& host_;
  std::vector<std::unique_ptr<HostFrameRec>> frames_;
  size_t activeFrame_ = 0;
  // Closed documents stay, so a handle is never reused and a stale one is recognised.
  std::vector<std::unique_ptr<HostDocumentRec>> documents_;
  std::vector<DocumentEvent> events_;
  int misuses_ = 0;
  bool failNextSave_ = false;
  HWND actionWindow_ = nullptr;
};

}  // namespace nf::host
