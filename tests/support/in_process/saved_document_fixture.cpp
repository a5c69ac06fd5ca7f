/*
 * Opens a Drive file through a seeded recent entry, then answers questions about it from two
 * sides: the host's open documents and events, and the emulator's request log and files. Counts
 * run over the whole record, so earlier steps are included in them.
 */
#include "tests/support/in_process/saved_document_fixture.h"

#include "platform/base/utf.h"
#include "tests/support/message_boxes.h"

namespace nf::test {

HostDocument SavedDocumentTest::OpenFromDrive(const std::string& account, const std::string& id,
                                              const std::string& title) {
  const std::u16string entry = AddRecent(account, id, title);
  // Without this check a failed click would hand back whatever document was active before.
  if (ClickRecent(entry) != 1) return nullptr;
  return documents().ActiveDocument();
}

std::u16string SavedDocumentTest::PathOf(HostDocument document) {
  for (const auto& open : documents().OpenDocuments()) {
    if (open.handle == document) return open.path;
  }
  // A closed or unknown handle gives an empty path, not an error.
  return u"";
}

std::u16string SavedDocumentTest::LocalPath(const std::string& name) const {
  return nf::Utf8ToUtf16(scratch_.Sub(name));
}

int SavedDocumentTest::Noted(const std::string& what) const {
  int count = 0;
  for (const auto& event : const_cast<SavedDocumentTest*>(this)->documents().events()) {
    if (event.what == what) ++count;
  }
  return count;
}

int SavedDocumentTest::Requests(const std::string& method, const std::string& pathPrefix) const {
  int count = 0;
  for (const auto& request : emulator_->RequestLog()) {
    // rfind from position 0 can match only at the start, so /drive counts /drive/files but not
    // /upload/drive.
    if (request.method == method && request.path.rfind(pathPrefix, 0) == 0) ++count;
  }
  return count;
}

std::vector<nf::emu::FileInfo> SavedDocumentTest::DriveFiles(const std::string& account,
                                                             const std::string& title) const {
  std::vector<nf::emu::FileInfo> files;
  for (const auto& file : emulator_->FilesOwnedBy(account)) {
    if (!file.trashed && file.title == title) files.push_back(file);
  }
  return files;
}

std::vector<std::string> SavedDocumentTest::Boxes() { return MessageBoxTexts(host()); }

}  // namespace nf::test
