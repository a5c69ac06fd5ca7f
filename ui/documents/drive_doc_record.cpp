/*
 * Builds the records of Drive files held locally, and the reduced item copy each one owns.
 */
#include "ui/documents/drive_doc_record.h"

CDriveDocRecord::CDriveDocRecord(HostDocument document, std::unique_ptr<CDriveItem> item, std::u16string localPath,
                                 std::u16string account)
    : m_document(document), m_item(std::move(item)), m_localPath(std::move(localPath)), m_account(std::move(account)) {}

std::u16string CDriveDocRecord::ActingAccount() const {
  // Without an item there is no owner to fall back on, so the result may be empty.
  if (!m_account.empty() || !m_item) return m_account;
  return m_item->m_ownerEmail;
}

std::unique_ptr<CDriveItem> MakePartialItemCopy(const CDriveItem& item) {
  // m_typeCode is not copied, so do not read the file's kind from a record's item.
  auto copy = std::make_unique<CDriveItem>();
  copy->m_selfLink = item.m_selfLink;
  copy->m_id = item.m_id;
  copy->m_title = item.m_title;
  copy->m_parentId = item.m_parentId;
  copy->m_ownerEmail = item.m_ownerEmail;
  copy->m_openable = item.m_openable;
  copy->m_isPdf = item.m_isPdf;
  copy->m_isPpdf = item.m_isPpdf;
  return copy;
}

// Frees the records but leaves their local files on disk.
void ClearDriveDocList(DriveDocList& list) { list.clear(); }
