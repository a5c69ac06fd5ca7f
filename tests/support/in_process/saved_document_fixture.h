// Tracked Drive documents as the user saves them in the reference host: a Drive PDF opened from the
// recent-file list, changed, saved in place or under another name, closed; what the host was told and
// what Drive holds afterwards.
#pragma once

#include <string>
#include <vector>

#include "host/documents.h"
#include "tests/support/in_process/drive_document_fixture.h"
#include "tests/support/scratch_folder.h"

namespace nf::test {

class SavedDocumentTest : public DriveDocumentTest {
 protected:
  static constexpr const char* kChanged = "%PDF-1.4 changed by the user";

  // The account's Drive PDF opened through its recent entry; null when it did not open.
  HostDocument OpenFromDrive(const std::string& account, const std::string& id, const std::string& title);
  nf::host::HostDocuments& documents() { return host().documents(); }
  std::u16string PathOf(HostDocument document);
  // A path in the test's own folder.
  std::u16string LocalPath(const std::string& name) const;
  // How often the host noted this of a document since the start ("save failed notified", ...).
  int Noted(const std::string& what) const;
  // Requests of this method whose path starts with the prefix.
  int Requests(const std::string& method, const std::string& pathPrefix) const;
  // The account's Drive files of that title, not in the trash.
  std::vector<nf::emu::FileInfo> DriveFiles(const std::string& account, const std::string& title) const;
  // The texts of the message boxes shown since the start.
  std::vector<std::string> Boxes();

  ScratchFolder scratch_;
};

}  // namespace nf::test
