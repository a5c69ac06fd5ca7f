// A Drive file held as a local file: opened in the host (g_openDriveDocs) or handed out to a caller of the
// pickers (CPlugInState::m_handedOutFiles).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "cloud/drive/drive_records.h"
#include "sdk/host_types.h"

class CDriveDocRecord {
 public:
  CDriveDocRecord(HostDocument document, std::unique_ptr<CDriveItem> item, std::u16string localPath,
                  std::u16string account = {});

  // Null when the record was made without one (a handed-out file; a file kept unopened until the host
  // reports it open).
  HostDocument m_document;
  // A partial copy of the file's item (MakePartialItemCopy).
  std::unique_ptr<CDriveItem> m_item;
  std::u16string m_localPath;
  // 1: the next close of the local path keeps the file and the record.
  int32_t m_keepOnClose = 0;
  // The account the file was opened with; for a file another owner shared with it, not the item's owner.
  std::u16string m_account;
  // Save-backs under way: while there is one, a close of the document only marks the record, which goes
  // (with its file) when the last save-back ends, so that the saved file still reaches Drive.
  int32_t m_saveBacksRunning = 0;
  bool m_releaseAfterSaveBack = false;

  // Uploads the saved file onto its Drive file (sourcePath empty: the record's own local file), or into a
  // new Drive file beside it when Drive now holds a Google document there or a source path is given.
  // True when Drive was updated. What it needs of the record is copied before its first request, and the
  // record stays while it runs: a close handled while a request waits is carried out when it ends (the
  // record may then be gone; nothing of it is used after).
  [[nodiscard]] bool SaveBack(const std::u16string& sourcePath);
  // The acting account, or the item owner's when the record has none.
  [[nodiscard]] std::u16string ActingAccount() const;
};

// The owned records of one list, in the order they were added.
using DriveDocList = std::list<std::unique_ptr<CDriveDocRecord>>;

// The link, ID, title, parent, owner and the openable, PDF and PPDF flags; every other field as made.
[[nodiscard]] std::unique_ptr<CDriveItem> MakePartialItemCopy(const CDriveItem& item);
// Deletes every record of the list and empties it.
void ClearDriveDocList(DriveDocList& list);
