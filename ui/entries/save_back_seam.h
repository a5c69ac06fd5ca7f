// Where FinishHandedOutFile sends a handed-out file back to Drive. Until the save-back of the document
// records is joined here it sends nothing: the record is removed as after a failed save-back.
#pragma once

#include <string>

class CDriveDocRecord;

// sourcePath empty: the record's own local file goes onto its Drive file.
void SaveHandedOutFileBack(CDriveDocRecord& record, const std::u16string& sourcePath);
