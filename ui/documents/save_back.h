// Sending saved documents to Drive: onto the Drive file a record tracks (CDriveDocRecord::SaveBack), into
// a new Drive file, and the copy a Save As of a tracked document leaves on Drive.
#pragma once

#include <string>

#include "ui/documents/drive_doc_record.h"

// A new Drive file in the folder, named after the local file (the text behind its last separator, empty
// when it has none), with the local file as its content. True when both requests succeeded; the new ID is
// written to newId (when given) as soon as the file exists, before the upload. A failed upload sends the
// new file to the trash.
[[nodiscard]] bool CreateAndUploadFile(const std::u16string& parentId, const std::u16string& localPath,
                                       std::u16string* newId = nullptr);

// After a Save As of the tracked document from before to after: a new Drive file beside the tracked one,
// made from the file at after, downloaded into the account's temporary folder unopened and tracked
// without a document. Stops at the first failure, telling the host the save did not reach Drive; the
// previous local copy is left unprotected either way.
void UploadSavedAsCopy(const CDriveDocRecord& record, const std::u16string& before, const std::u16string& after);

// The places store's refresh token for the account, empty when it is not stored.
[[nodiscard]] std::u16string StoredRefreshToken(const std::u16string& account);
