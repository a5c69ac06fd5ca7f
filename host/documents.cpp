/*
 * Keeps the documents and frames of the host and plays the user's actions on them, raising the
 * module's events along the way. Open and OpenAsNew build a record and pass it to Add; Save and
 * SaveAs run the events around Write and end in Reopen. Handles are the addresses of heap records,
 * looked up by comparison. Handlers run inside the Raise calls and may come back to close or
 * change a document, so state is set before an event and checked again after it.
 */
#include "host/documents.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/reference_host.h"
#include "host/services/services.h"
#include "platform/base/utf.h"
#include "platform/kernel/open_file_locks.h"
#include "platform/win32/window.h"
#include "sdk/event_tables.h"

namespace nf::host {
namespace {
namespace fs = std::filesystem;

constexpr int32_t kPdfKind = 1;

// Paths are kept in UTF-16 and turned to UTF-8 only here, for the file system calls.
fs::path FsPath(const std::u16string& path) { return fs::path(nf::Utf16ToUtf8(path)); }

// The host reads PDF and PPDF files in place and takes in the other kinds it knows.
int32_t DocumentKindOf(const std::u16string& path) {
  // The suffix keeps its dot, so "report.PPDF" compares as ".PPDF" and gives 1. A result of 0
  // makes Open and OpenAsNew refuse the file.
  size_t dot = path.rfind(u'.');
  if (dot != std::u16string::npos && nf::EqualsIgnoreCase(std::u16string_view(path).substr(dot), u".ppdf")) {
    return kPdfKind;
  }
  return HostFileTypeOf(path);
}

bool IsReadableFile(const std::u16string& path) {
  // The error_code overload reports a missing file as false instead of throwing. A directory fails
  // the same test, and opening the stream then shows whether the file can be read.
  std::error_code error;
  if (path.empty() || !fs::is_regular_file(FsPath(path), error)) return false;
  return std::ifstream(FsPath(path), std::ios::binary).good();
}

// An empty file gives an empty string, which is a valid content; only a failure gives nullopt.
std::optional<std::string> ReadFile(const std::u16string& path) {
  if (!IsReadableFile(path)) return std::nullopt;
  std::ifstream in(FsPath(path), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The user's actions that wait for the host's message loop; each message carries the index of its own.
constexpr UINT kUserActionMessage = WM_APP + 0x2a0;
// Entries are emptied after use but not erased, so the indexes in messages still queued keep
// pointing at their own actions.
std::vector<std::function<void()>>& PendingActions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

LRESULT ActionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kUserActionMessage && wParam < PendingActions().size() && PendingActions()[wParam]) {
    // The action is moved out before it runs. It may post another action, and the vector could
    // then reallocate under a function still running in it; the emptied slot also keeps a repeated
    // message from running it twice.
    std::function<void()> action = std::exchange(PendingActions()[wParam], nullptr);
    action();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateActionWindow() {
  WNDCLASSW cls{};
  cls.lpfnWndProc = ActionWindowProc;
  cls.lpszClassName = u"NfHostUserActions";
  WNDCLASSW existing{};
  // Registering a class name twice fails, so a later window reuses the class already there.
  if (!GetClassInfoW(nullptr, cls.lpszClassName, &existing)) RegisterClassW(&cls);
  return CreateWindowExW(0, cls.lpszClassName, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}
}  // namespace

// The first frame is added directly, not through MakeFrame, so no event is raised. From here on
// frames_[activeFrame_] is valid, as frames are added but not removed.
HostDocuments::HostDocuments(ReferenceHost& host) : host_(host) { frames_.push_back(std::make_unique<HostFrameRec>()); }

HostDocuments::~HostDocuments() {
  for (auto& document : documents_) {
    // Close has already released the file of a closed document, so only open ones are left to let
    // go.
    if (document->open && document->holdsFile) nf::ReleaseFileHold(document->path);
  }
  if (actionWindow_ && IsWindow(actionWindow_)) DestroyWindow(actionWindow_);
  PendingActions().clear();
}

void HostDocuments::PostUserAction(std::function<void()> action) {
  // The window is made on first use, and again if it has been destroyed since.
  if (!actionWindow_ || !IsWindow(actionWindow_)) actionWindow_ = CreateActionWindow();
  PendingActions().push_back(std::move(action));
  // The message carries the index of the action just added: 0 for the first, 1 for the second.
  PostMessageW(actionWindow_, kUserActionMessage, PendingActions().size() - 1, 0);
}

void HostDocuments::NoteNotice(const char* what, HostDocument document) {
  HostDocumentRec* d = nullptr;
  // Closed records are searched too, so a late notice about a closed document is logged with its
  // path. A handle that matches no record counts as a misuse and is logged with an empty path.
  for (auto& rec : documents_) {
    if (reinterpret_cast<HostDocument>(rec.get()) == document) d = rec.get();
  }
  // A plug-in may speak of a document that closed while it worked; the host still hears it.
  if (!d) {
    ++misuses_;
    events_.push_back({what, u"", 0});
    return;
  }
  Record(what, *d);
}

void HostDocuments::NoteSaveFailed(HostDocument document) { NoteNotice("save failed notified", document); }
void HostDocuments::NoteSaveRefused(HostDocument document) { NoteNotice("save refused notified", document); }

bool HostDocuments::ShowSection(HostFilePage page, const std::string& section) {
  for (auto& frame : frames_) {
    // A File page's handle is the address of the member inside its frame record, as FilePageOf
    // hands it out.
    if (reinterpret_cast<HostFilePage>(&frame->filePage) != page) continue;
    events_.push_back({"section shown", nf::Utf8ToUtf16(section), frame->index});
    return true;
  }
  return false;
}

// Only the separators are made alike: "C:\a" equals "C:/a", but "C:/A" does not, as case counts.
// The size check keeps the index within both views.
bool HostDocuments::SamePath(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char16_t x = a[i] == u'\\' ? u'/' : a[i];
    const char16_t y = b[i] == u'\\' ? u'/' : b[i];
    if (x != y) return false;
  }
  return true;
}

HostFrame HostDocuments::MakeFrame() {
  auto frame = std::make_unique<HostFrameRec>();
  // The index is the frame's position in frames_, which ActivateFrame and Activate rely on. With
  // one frame present, the next gets 1.
  frame->index = static_cast<int>(frames_.size());
  frame->filePage.frameIndex = frame->index;
  frames_.push_back(std::move(frame));
  // Set before the event, so a handler that asks for the active frame gets the new one.
  activeFrame_ = frames_.size() - 1;
  RaiseFrameActivated();
  return reinterpret_cast<HostFrame>(frames_.back().get());
}

bool HostDocuments::ActivateFrame(HostFrame frame) {
  HostFrameRec* f = Frame(frame);
  if (!f) return false;
  activeFrame_ = static_cast<size_t>(f->index);
  RaiseFrameActivated();
  return true;
}

HostFrame HostDocuments::ActiveFrame() { return reinterpret_cast<HostFrame>(frames_[activeFrame_].get()); }

// The handle is compared and not dereferenced, so an unknown one gives null instead of a bad read.
HostFrameRec* HostDocuments::Frame(HostFrame frame) {
  for (auto& f : frames_) {
    if (reinterpret_cast<HostFrame>(f.get()) == frame) return f.get();
  }
  return nullptr;
}

HostFrame HostDocuments::FrameAt(size_t index) {
  return index < frames_.size() ? reinterpret_cast<HostFrame>(frames_[index].get()) : nullptr;
}

HostFilePage HostDocuments::FilePageOf(HostFrame frame) {
  // A null frame stands for the active one; an unknown frame gives null.
  HostFrameRec* f = frame ? Frame(frame) : frames_[activeFrame_].get();
  return f ? reinterpret_cast<HostFilePage>(&f->filePage) : nullptr;
}

HostDocument HostDocuments::Open(const std::u16string& path) {
  // FindOpen passes over new documents, so opening a convertible file twice gives two separate
  // documents.
  if (HostDocument existing = FindOpen(path)) {
    Activate(existing);
    return existing;
  }
  const int32_t kind = DocumentKindOf(path);
  if (kind == 0 || !IsReadableFile(path)) return nullptr;
  auto document = std::make_unique<HostDocumentRec>();
  document->path = path;
  document->kind = kind;
  if (kind == kPdfKind) {
    document->holdsFile = true;
    // Held before Add raises the opened event, so the handlers already find the file locked.
    nf::HoldFileOpen(path);
  } else {
    // Converted: the host keeps what it read and no longer needs the file.
    std::optional<std::string> bytes = ReadFile(path);
    // The file may have gone since the check above, so the read can still fail.
    if (!bytes) return nullptr;
    document->isNew = true;
    document->content = std::move(bytes);
  }
  return Add(std::move(document));
}

// No open document is looked for and a PDF is accepted too. The source path is kept, but Save
// refuses the document until SaveAs has given it a file.
HostDocument HostDocuments::OpenAsNew(const std::u16string& path) {
  const int32_t kind = DocumentKindOf(path);
  std::optional<std::string> bytes = kind == 0 ? std::nullopt : ReadFile(path);
  if (!bytes) return nullptr;
  auto document = std::make_unique<HostDocumentRec>();
  document->path = path;
  document->kind = kind;
  document->isNew = true;
  document->content = std::move(bytes);
  return Add(std::move(document));
}

HostDocument HostDocuments::Add(std::unique_ptr<HostDocumentRec> document) {
  HostFrameRec& frame = *frames_[activeFrame_];
  document->frame = &frame;
  documents_.push_back(std::move(document));
  // The unique_ptr has been moved from, so the pointer is taken from the vector. The record itself
  // stays in place when the vector grows, which keeps handles and frame pointers valid.
  HostDocumentRec* added = documents_.back().get();
  frame.documents.push_back(added);
  frame.activeDocument = added;
  Record("opened", *added);
  HostDocument handle = reinterpret_cast<HostDocument>(added);
  RaiseOpened(handle);
  return handle;
}

bool HostDocuments::Save(HostDocument document) {
  HostDocumentRec* d = Live(document);
  if (!d || d->isNew) return false;
  const std::u16string path = d->path;
  RaiseWillSave(document, path);
  // The module may have closed the document while it handled the event. d can still be read then,
  // because closed records stay in documents_.
  if (!IsOpen(document)) return false;
  if (!RaiseCanSave(document)) {
    if (IsOpen(document)) Record("save vetoed", *d);
    return false;
  }
  if (!IsOpen(document)) return false;
  // The exchange clears the flag, so it fails one save only, and the short circuit keeps Write
  // from running. A vetoed save does not get here and leaves the flag set for the next one.
  if (std::exchange(failNextSave_, false) || !Write(*d, d->path)) {
    Record("save failed", *d);
    return false;
  }
  d->modified = false;
  // The file now holds these bytes, so a further save without changes has nothing to write. After
  // a failure both content and modified stay, and a retry writes the same bytes.
  d->content.reset();
  Record("saved", *d);
  RaiseSaved(document, false);
  if (IsOpen(document)) Reopen(document, path, d->holdsFile);
  return true;
}

// Saving a.pdf as b.pdf arrives here with oldPath a.pdf and the record showing b.pdf: a.pdf is
// released and reported closed, then the document is reported opened. A document that held no file
// before gets only the opened event.
void HostDocuments::Reopen(HostDocument document, const std::u16string& oldPath, bool heldOld) {
  HostDocumentRec* d = Live(document);
  if (!d) return;
  const std::u16string path = d->path;
  // The old file is let go before the plug-ins hear of its close, so they may delete it.
  if (heldOld) nf::ReleaseFileHold(oldPath);
  if (heldOld) RaiseClosed(oldPath);
  if (!IsOpen(document)) return;
  // A save in place takes its own file again.
  if (heldOld && oldPath == path) nf::HoldFileOpen(path);
  RaiseOpened(document);
}

bool HostDocuments::SaveAs(HostDocument document, const std::u16string& path) {
  HostDocumentRec* d = Live(document);
  if (!d || path.empty()) return false;
  // Handed to Save because the document's own hold would make the check below refuse the path. A
  // new document holds no file, so it may be saved over its source.
  if (path == d->path && !d->isNew) return Save(document);
  // Another document shows that file.
  if (nf::IsFileHeldOpen(path)) return false;
  RaiseWillSave(document, path);
  if (!IsOpen(document)) return false;
  if (!RaiseCanSave(document)) {
    if (IsOpen(document)) Record("save vetoed", *d);
    return false;
  }
  if (!IsOpen(document)) return false;
  if (std::exchange(failNextSave_, false) || !Write(*d, path)) {
    Record("save failed", *d);
    return false;
  }
  // Copied before the record changes, since Reopen needs to know which file to let go and report
  // closed.
  const std::u16string oldPath = d->path;
  const bool heldOld = d->holdsFile;
  // The document now shows the saved file; the old one stays held until its close below.
  nf::HoldFileOpen(path);
  d->path = path;
  d->holdsFile = true;
  // A kind of 0, for an extension the host does not know, leaves the earlier kind in place.
  if (int32_t kind = DocumentKindOf(path)) d->kind = kind;
  d->isNew = false;
  d->modified = false;
  d->content.reset();
  Record("saved", *d);
  RaiseSaved(document, true);
  if (IsOpen(document)) {
    Reopen(document, oldPath, heldOld);
  } else if (heldOld) {
    // Close released the path the record showed by then, the new one, so the hold on the old file
    // is let go here. No closed event is raised for it.
    nf::ReleaseFileHold(oldPath);
  }
  return true;
}

// Bytes in memory win over the file. Without them, a save in place has nothing to do, and a save
// elsewhere copies the file the document shows; SaveAs therefore changes the record's path only
// after this call.
bool HostDocuments::Write(HostDocumentRec& document, const std::u16string& path) {
  if (document.content) {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out.write(document.content->data(), static_cast<std::streamsize>(document.content->size()));
    // Flushing pushes the buffered bytes out, so a full disk shows in the result. A stream that
    // failed to open also ends up false here.
    return static_cast<bool>(out.flush());
  }
  if (path == document.path) return true;
  std::error_code error;
  fs::copy_file(FsPath(document.path), FsPath(path), fs::copy_options::overwrite_existing, error);
  return !error;
}

bool HostDocuments::Close(HostDocument document) {
  HostDocumentRec* d = Live(document);
  if (!d) return false;
  const std::u16string path = d->path;
  // The file is released before the plug-ins hear of the close, so they may delete it.
  if (d->holdsFile) nf::ReleaseFileHold(path);
  d->holdsFile = false;
  // Marked closed before the event, so a handler that uses the handle finds the document gone.
  // Changes not yet saved are not written.
  d->open = false;
  HostFrameRec& frame = *d->frame;
  frame.documents.erase(std::remove(frame.documents.begin(), frame.documents.end(), d), frame.documents.end());
  // The frame falls back to the last document left in its list, the one added latest, not the one
  // last activated.
  if (frame.activeDocument == d) frame.activeDocument = frame.documents.empty() ? nullptr : frame.documents.back();
  Record("closed", *d);
  RaiseClosed(path);
  return true;
}

bool HostDocuments::Activate(HostDocument document) {
  HostDocumentRec* d = Live(document);
  if (!d) return false;
  const size_t previous = activeFrame_;
  activeFrame_ = static_cast<size_t>(d->frame->index);
  d->frame->activeDocument = d;
  Record("activated", *d);
  // Moving between documents of one frame is recorded but raises no frame event.
  if (previous != activeFrame_) RaiseFrameActivated();
  return true;
}

bool HostDocuments::Modify(HostDocument document, std::string content) {
  HostDocumentRec* d = Live(document);
  if (!d) return false;
  d->content = std::move(content);
  d->modified = true;
  return true;
}

HostDocument HostDocuments::ActiveDocument() {
  return reinterpret_cast<HostDocument>(frames_[activeFrame_]->activeDocument);
}

HostDocument HostDocuments::FindOpen(const std::u16string& path) const {
  for (const auto& d : documents_) {
    // A new document's path only tells where its bytes came from, so it does not count as showing
    // that file.
    if (d->open && !d->isNew && d->path == path) return reinterpret_cast<HostDocument>(d.get());
  }
  return nullptr;
}

std::vector<OpenDocument> HostDocuments::OpenDocuments() const {
  std::vector<OpenDocument> out;
  // Only the active frame's document is marked active; the front documents of other frames are
  // not.
  const HostDocumentRec* active = frames_[activeFrame_]->activeDocument;
  for (const auto& d : documents_) {
    if (!d->open) continue;
    out.push_back({reinterpret_cast<HostDocument>(d.get()), d->path, d->kind, d->modified, d->isNew, d->holdsFile,
                   d->frame->index, d.get() == active});
  }
  return out;
}

// Suits the checks after an event, where a closed document is an expected outcome and not a
// misuse.
bool HostDocuments::IsOpen(HostDocument document) const {
  for (const auto& d : documents_) {
    if (reinterpret_cast<HostDocument>(d.get()) == document) return d->open;
  }
  return false;
}

HostDocumentRec* HostDocuments::Live(HostDocument document) {
  for (auto& d : documents_) {
    if (reinterpret_cast<HostDocument>(d.get()) == document) {
      if (d->open) return d.get();
      // A closed record ends the search and counts as a misuse, just like an unknown handle.
      break;
    }
  }
  ++misuses_;
  return nullptr;
}

void HostDocuments::Record(const char* what, const HostDocumentRec& document) {
  events_.push_back({what, document.path, document.frame ? document.frame->index : 0});
}

// Asked again before each event, because a handler that ran earlier may have changed the answer.
bool HostDocuments::ModuleListens() const { return host_.Loaded() && !host_.UnloadCallbackDone(); }

void HostDocuments::RaiseOpened(HostDocument document) {
  if (!ModuleListens()) return;
  (void)host_.CallHandler<HostDocEventTable::DocumentHandler>("doc", HostDocEventTable::DocumentOpened,
                                                              host_.handlerHostArgument(), document);
}

bool HostDocuments::RaiseCanSave(HostDocument document) {
  if (!ModuleListens()) return true;
  std::optional<bool> allowed = host_.CallHandler<HostDocEventTable::DocumentTestHandler>(
      "doc", HostDocEventTable::DocumentCanSave, host_.handlerHostArgument(), document);
  // Only an explicit false is a veto; an empty result lets the save go on.
  return !allowed || *allowed;
}

void HostDocuments::RaiseWillSave(HostDocument document, const std::u16string& target) {
  if (!ModuleListens()) return;
  // The handler gets a pointer into this copy, which stays valid for the whole call even if the
  // caller's string changes meanwhile.
  const std::u16string copy = target;
  (void)host_.CallHandler<HostAppEventTable::DocumentWillSaveHandler>(
      "app", HostAppEventTable::DocumentWillSave, host_.handlerHostArgument(), document, copy.c_str());
}

// Raises two events in a row, saved and then LocalCopyKept.
void HostDocuments::RaiseSaved(HostDocument document, bool pathChanged) {
  if (!ModuleListens()) return;
  // The integer tells the plug-ins whether the save gave the document another path.
  (void)host_.CallHandler<HostDocEventTable::DocumentIntHandler>("doc", HostDocEventTable::DocumentSaved,
                                                                 host_.handlerHostArgument(), document,
                                                                 static_cast<int32_t>(pathChanged ? 1 : 0));
  // A document closed while a plug-in handled its save has nothing more to hear.
  if (!ModuleListens() || !IsOpen(document)) return;
  (void)host_.CallHandler<HostDocEventTable::DocumentHandler>("doc", HostDocEventTable::LocalCopyKept,
                                                              host_.handlerHostArgument(), document);
}

// Takes the path instead of a handle, because the document is closed by now or, after SaveAs,
// shows another file.
void HostDocuments::RaiseClosed(const std::u16string& path) {
  if (!ModuleListens()) return;
  const std::u16string copy = path;
  (void)host_.CallHandler<HostDocEventTable::DocumentClosedHandler>("doc", HostDocEventTable::DocumentClosed,
                                                                    host_.handlerHostArgument(), copy.c_str());
}

void HostDocuments::RaiseFrameActivated() {
  if (!ModuleListens()) return;
  (void)host_.CallHandler<HostAppEventTable::FrameActivatedHandler>("app", HostAppEventTable::FrameActivated,
                                                                    host_.handlerHostArgument());
}

}  // namespace nf::host
